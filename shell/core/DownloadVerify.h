#pragma once

#include "ProcessDataSet.h"

#include <string>
#include <vector>

namespace kolven {

namespace verify_text {
constexpr const char* kTitle = "Data Download";
constexpr const char* kVerifying = "Verifying, Please Standby";
} // namespace verify_text

// One line per element whose read-back differs from what was sent:
// "Element 122 (W1092) Canfeed Enable Low Speed: sent 150, reads 140".
std::string differenceLine(const ProcessDataSet::Difference& difference);

// The box after a verified download that found differences: how many, then one line each.
std::string verifyReportText(const std::vector<ProcessDataSet::Difference>& differences);

} // namespace kolven
