#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One complete data set of the controller: the version tag of the program that
// produced it, and for each element its controller address and its value.
struct DataSetRecord {
    std::string VersionTag;
    std::vector<std::string> Addresses; // indices 0..gMaxDataIndex
    std::vector<std::int32_t> Values;   // same indices

    bool operator==(const DataSetRecord&) const = default;
};

namespace kolven {

constexpr int kMaxDataIndex = 137;

// The factory data set of this program version: the element table's addresses
// and factory values, tagged with `versionTag`.
DataSetRecord factoryDataSet(const std::string& versionTag);

// "KOLVEN_R" + major.minor.patch of this build.
std::string programVersionTag();

// Element groups: 0 and 122..137 are the set-up data, 1..121 the shift data.
bool isSetupElement(int index);
bool isShiftElement(int index);

} // namespace kolven
