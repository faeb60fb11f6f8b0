#include "ShellTestSupport.h"

#include "shell/core/AppState.h"

#include "link/ProgramFolder.h"

namespace kolven::test {

LinkFixture::LinkFixture()
{
    // An unanswered Yes/No/Cancel box is declined here rather than cancelled.
    prompter.whenUnscripted(Buttons::YesNoCancel, Answer::No);
}

void LinkFixture::SetUp()
{
    setProgramFolder(folder.path());
    InitializeDataSets();
    gFileNameCaption = "[unnamed]";
    gFileNamePath = folder.path() + "/*.sdt";
    gFileNameTitle.clear();
    gFileExportPath.clear();
    gUploadNOW.clear();
    gSystemMessage.clear();
    gTransferMode = 0;
    gRSComm = &link;
    gCommObj = &port;
}

void LinkFixture::TearDown()
{
    gRSComm = nullptr;
    gCommObj = nullptr;
    setProgramFolder(".");
}

void LinkFixture::goOnline()
{
    link.OpenRSComm(port);
    ASSERT_TRUE(link.OnlineMode);
    ASSERT_FALSE(link.CommError);
    port.clearLog();
}

bool namesFileAndReason(const FileError& error, const std::string& path)
{
    const std::string tail = " (" + path + ")";
    const std::string& d = error.description;
    return d.size() > tail.size() && d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace kolven::test
