/*
 * Creates a small program file for an upload unless one already exists, whose content is then not
 * looked at.
 */
#include "ProgramBackup.h"

#include "base/SafeFileWrite.h"

#include "base/TextFile.h"

namespace kolven {

std::string backupProgramFileText()
{
    return "D,program uploaded from the K6290 by KOLVEN\r\n";
}

std::optional<FileError> prepareProgramBackup(const std::string& qpxFile)
{
    if (fileExists(qpxFile))
        return std::nullopt;
    return writeTextFileSafely(qpxFile, backupProgramFileText());
}

} // namespace kolven
