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

// The element groups: element 0 and the set-up parameters are the set-up data,
// the rest the shift data.
constexpr int kFirstShiftElement = 1;
constexpr int kLastShiftElement = 121;
constexpr int kShiftElementCount = kLastShiftElement - kFirstShiftElement + 1;
constexpr int kFirstSetupParameter = 122;
constexpr int kLastSetupParameter = kMaxDataIndex;

// The factory data set of this program version: the element table's addresses
// and factory values, tagged with `versionTag`.
DataSetRecord factoryDataSet(const std::string& versionTag);

// "KOLVEN_R" + major.minor.patch of this build.
std::string programVersionTag();

// Whether an element belongs to the set-up data (0, 122..137) or the shift data (1..121).
bool isSetupElement(int index);
bool isShiftElement(int index);

} // namespace kolven
