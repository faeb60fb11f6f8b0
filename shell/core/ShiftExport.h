#pragma once

#include "DataSet.h"
#include "FileError.h"

#include <optional>
#include <string>
#include <vector>

namespace kolven {

// The 96 lines of the shift data export (without line ends): the title line
// (`fileNameTitle`, or "untitled" when empty), "Date: " + `uploadNow`, then the
// current-shift and last-shift totals and trips per spindle under their headings.
std::vector<std::string> shiftExportLines(const DataSetRecord& dataSet, const std::string& fileNameTitle,
                                          const std::string& uploadNow);

// The lines joined, each ending with CR LF.
std::string shiftExportText(const std::vector<std::string>& lines);

// Writes the export of `dataSet` to `path`, replacing the file safely.
std::optional<FileError> writeShiftExport(const std::string& path, const DataSetRecord& dataSet,
                                          const std::string& fileNameTitle, const std::string& uploadNow);

// Filter of the export's save dialog.
constexpr const char* kExportFileFilter = "Text Files(*.txt)|*.txt|";

} // namespace kolven
