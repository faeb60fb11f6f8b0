/*
 * Adds the journal line of a program download through the active recorder, and does nothing when
 * none is set.
 */
#include "ProgramJournal.h"

#include "JournalRecorder.h"

#include "link/RSComm.h"

#include <optional>

namespace kolven {

bool journalsProgramDownload(ProgramDownload::Outcome outcome)
{
    return outcome != ProgramDownload::Outcome::Declined;
}

void journalProgramDownload(const RSComm& link, const std::string& before, bool completed, const std::string& after)
{
    JournalRecorder* recorder = activeJournal();
    if (!recorder)
        return;
    const ProgramFiles& files = link.programFiles();
    // An empty ident before is passed as no old value. The file's details fill in for an empty one
    // after, even when the download failed.
    recorder->recordJob(
        "Program Download " + files.QPXFile, before.empty() ? std::nullopt : std::optional<std::string>(before),
        after.empty() ? files.FileIdent + " checksum " + files.FileChecksum + " revision " + files.FileRevision : after,
        completed ? "written" : "failed");
}

} // namespace kolven
