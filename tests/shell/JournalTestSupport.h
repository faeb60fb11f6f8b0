#pragma once

#include "ShellTestSupport.h"

#include "shell/core/ChangeJournal.h"
#include "shell/core/JournalEntry.h"
#include "shell/core/JournalRecorder.h"

#include <string>
#include <vector>

namespace kolven::test {

// The entries of one journal file; `damaged` (when given) counts the lines skipped.
std::vector<JournalEntry> entriesIn(const std::string& path, int* damaged = nullptr);

// Whether nobody but the user may read the file at `path` (JournalPosixTest.cpp, JournalWin32Test.cpp).
bool journalReadableByUserOnly(const std::string& path);

// The in-process link on line, with a journal in the test's folder recording it
// and the journal's reports kept.
class JournalTest : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        goOnline();
    }
    std::string folderPath = folder.file("journal");
    std::vector<std::string> reports;
    ChangeJournal journal{folderPath, "KOLVEN", [this](const std::string& text) { reports.push_back(text); }};
    JournalRecorder recorder{link, journal};
};

} // namespace kolven::test
