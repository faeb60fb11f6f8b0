#pragma once

#include "DataSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolven {

// One element of two data sets side by side.
struct CompareRow {
    int element = 0;
    std::string address; // the first set's address (the second's after a slash when they differ)
    std::string caption;
    std::optional<std::int32_t> first; // empty where that set has no such element
    std::optional<std::int32_t> second;
    bool unread = false; // the second value could not be read (the board refused it)
    bool differs = false;
};

// Elements 0..137 of two data sets; a row differs when the values or the addresses differ.
std::vector<CompareRow> compareDataSets(const DataSetRecord& first, const DataSetRecord& second);

// How many rows differ.
int differingRows(const std::vector<CompareRow>& rows);

// The rows as text for a reader, as CSV or as JSON lines, under the column names
// of the two sets ("file", "board"). Text marks a differing row with "*".
std::string compareText(const std::vector<CompareRow>& rows, const std::string& firstName,
                        const std::string& secondName);
std::string compareCsv(const std::vector<CompareRow>& rows, const std::string& firstName,
                       const std::string& secondName);
std::string compareJsonLines(const std::vector<CompareRow>& rows, const std::string& firstName,
                             const std::string& secondName);

} // namespace kolven
