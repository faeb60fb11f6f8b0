#pragma once

#include <QString>

namespace kolven::report {

// The face the report is set in. The report asks for "Times"; left to fontconfig,
// that name gives whichever Times-like face the machine has (Nimbus Roman where
// ghostscript's fonts are installed), whose line height differs, and with it the
// page breaks. So "Times" is pinned to Liberation Serif (fonts-liberation2), which
// has the metrics of Times: taken by its family name when the system lists it,
// otherwise loaded from its files. Only when neither is there does "Times" go to
// fontconfig as it is. Any other name is returned unchanged.
QString reportFamily(const QString& requested);

// The files Liberation Serif is loaded from when the system does not list it.
inline constexpr const char* kPinnedSerifFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf",
};

// The family the report's "Times" is set in.
inline constexpr const char* kPinnedSerif = "Liberation Serif";

} // namespace kolven::report
