/*
 * Builds the factory data set in memory and sorts element indices into set-up and shift data. The
 * address and value lists are first sized to 138 slots, because the fill helpers index them
 * without a bounds check. Runs of word addresses and three listed tables then cover indices 0 to
 * 137, each once.
 */
#include "DataSet.h"

#include "KolvenVersion.h"

namespace kolven {

namespace {

struct ListedElement {
    int index;
    const char* address;
    std::int32_t value;
};

// The index is spelled out because addresses do not rise with it: D1112 belongs to element 42,
// after D1120 at 41.
constexpr ListedElement kCurrentShiftTotals[] = {
    {37, "D1100", 0}, {38, "D1104", 0}, {39, "D1108", 0}, {40, "D1116", 0}, {41, "D1120", 0}, {42, "D1112", 0},
};
constexpr ListedElement kLastShiftTotals[] = {
    {79, "D1200", 0}, {80, "D1204", 0}, {81, "D1208", 0}, {82, "D1216", 0}, {83, "D1220", 0}, {84, "D1212", 0},
};
// Element 121 is listed here for its address only; isShiftElement counts it as shift data.
constexpr ListedElement kSetupParameters[] = {
    {121, "D1304", 0},  {122, "W1092", 600}, {123, "W1094", 1000}, {124, "W1096", 380}, {125, "W1004", 32},
    {126, "B1003", 1},  {127, "B1000", 12},  {128, "B1001", 0},    {129, "B1002", 0},   {130, "B1010", 1},
    {131, "B1006", 15}, {132, "B1007", 28},  {133, "B1008", 15},   {134, "B1009", 28},  {135, "W830", 180},
    {136, "W832", 185}, {137, "W834", 0},
};

// Words lie two addresses apart, so the run 43..78 from 1124 goes from "W1124" to "W1194". Values
// are not touched and keep their 0.
void fillWords(DataSetRecord& record, int first, int last, int firstAddress)
{
    for (int i = first; i <= last; ++i)
        record.Addresses[i] = "W" + std::to_string(firstAddress + 2 * (i - first));
}

template <std::size_t N> void fillListed(DataSetRecord& record, const ListedElement (&list)[N])
{
    for (const auto& e : list) {
        record.Addresses[e.index] = e.address;
        record.Values[e.index] = e.value;
    }
}

} // namespace

DataSetRecord factoryDataSet(const std::string& versionTag)
{
    DataSetRecord record;
    record.VersionTag = versionTag;
    record.Addresses.assign(kMaxDataIndex + 1, std::string());
    record.Values.assign(kMaxDataIndex + 1, 0);
    record.Addresses[0] = "B1011";
    fillWords(record, 1, 36, 1020);
    fillListed(record, kCurrentShiftTotals);
    fillWords(record, 43, 78, 1124);
    fillListed(record, kLastShiftTotals);
    fillWords(record, 85, 120, 1224);
    fillListed(record, kSetupParameters);
    return record;
}

std::string programVersionTag()
{
    return "KOLVEN_R" + std::to_string(KOLVEN_VERSION_MAJOR) + "." + std::to_string(KOLVEN_VERSION_MINOR) + "." +
           std::to_string(KOLVEN_VERSION_PATCH);
}

bool isSetupElement(int index)
{
    return index == 0 || (index >= kFirstSetupParameter && index <= kLastSetupParameter);
}

bool isShiftElement(int index)
{
    return index >= kFirstShiftElement && index <= kLastShiftElement;
}

} // namespace kolven
