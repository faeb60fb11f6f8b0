#pragma once

#include <string>

namespace kolven::report {

// A printer font: face name, size in points and style. The report asks for
// "Times"; its pages set that in Liberation Serif, which has the metrics of
// Times, whatever other Times-like faces the machine has (report/render/ReportTypeface.h).
struct ReportFont {
    std::string name = "Times";
    double size = 12.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont&) const = default;
};

} // namespace kolven::report
