/*
 * Gives the shell's tests their common start and end: SetUp builds the module state on the rig's
 * link and port, and TearDown destroys it while the rig, a member of the fixture, still exists.
 */
#include "ShellTestSupport.h"

#include "shell/core/AppState.h"

namespace kolven::test {

LinkFixture::LinkFixture()
{
    // An unanswered Yes/No/Cancel box is declined here rather than cancelled.
    prompter.whenUnscripted(Buttons::YesNoCancel, Answer::No);
}

void LinkFixture::SetUp()
{
    m_state = std::make_unique<ModuleState>(link, port);
    gFileNamePath = folder.path() + "/*.sdt";
}

void LinkFixture::TearDown()
{
    m_state.reset();
}

void LinkFixture::goOnline()
{
    ASSERT_TRUE(rig.goOnline());
}

bool namesFileAndReason(const FileError& error, const std::string& path)
{
    const std::string tail = " (" + path + ")";
    const std::string& d = error.description;
    // The strict size test refuses a description that is only the suffix, with no reason before
    // it.
    return d.size() > tail.size() && d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace kolven::test
