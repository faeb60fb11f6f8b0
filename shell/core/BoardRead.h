#pragma once

#include "DataSet.h"
#include "DataSetCompare.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class RSComm;

namespace kolven {

// Reads the board's values at a data set's addresses, one element a step, so
// that the data set can be compared with what the board holds. Unlike an upload
// it goes on past an element the board refuses; that element has no value. A
// communication fault stops it. Nothing is shown to the user.
class BoardRead {
public:
    enum class Result { Running, Completed, Cancelled, Failed };

    // `elements`: the data set's elements to read, in order (transferElements).
    BoardRead(RSComm& link, const DataSetRecord& dataSet, std::vector<int> elements);

    // Reads the next element; true while more steps are due. A step that finds
    // the link busy does nothing and returns true.
    bool step();
    void cancel() { m_cancelRequested = true; }

    Result result() const { return m_result; }
    bool finished() const { return m_result != Result::Running; }
    int done() const { return static_cast<int>(m_next); }
    int total() const { return static_cast<int>(m_elements.size()); }
    // Elements the board refused to give.
    int refused() const;

    // The data set beside the board, one row for each element read; a row the
    // board refused has no board value and is marked.
    std::vector<CompareRow> rows() const;

private:
    void finish(Result result);

    RSComm& m_link;
    const DataSetRecord& m_dataSet;
    std::vector<int> m_elements;
    std::vector<std::optional<std::int32_t>> m_values; // one for each element read
    std::size_t m_next = 0;
    bool m_cancelRequested = false;
    Result m_result = Result::Running;
};

// The download's question after a comparison: how many of the elements differ
// from the board ("3 of 17 elements differ from the board."; "The board holds
// every value already."), what could not be read, then the download question.
std::string compareDownloadQuestion(const std::vector<CompareRow>& rows, int selection);
// The download's question when the board could not be read for the comparison.
std::string unreadDownloadQuestion(int selection);

} // namespace kolven
