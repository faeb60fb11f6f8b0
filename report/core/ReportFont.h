#pragma once

#include <string>

namespace kolven::report {

// A printer font: face name, size in points and style.
struct ReportFont {
    std::string name = "Times";
    double size = 12.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont&) const = default;
};

} // namespace kolven::report
