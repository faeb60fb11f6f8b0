#include "base/ProgramFolder.h"
#include "base/ProgramFolderSeed.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets an environment variable (or removes it) for the length of a scope.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The one rule of the GUI and kolvenctl, from the executable's folder down to the current folder.
TEST(ProgramFolder, DefaultFollowsTheOneRuleOfEveryFrontEnd)
{
    kolven::test::TempFolder installed;
    std::filesystem::create_directories(installed.file("Support"));
    kolven::test::TempFolder bare;

    EnvironmentValue data("XDG_DATA_HOME", "/data");
    EnvironmentValue home("HOME", "/home/op");
    EXPECT_EQ(kolven::defaultProgramFolder(installed.path()), installed.path());
    EXPECT_EQ(kolven::defaultProgramFolder(bare.path()), "/data/KOLVEN");
    EXPECT_EQ(kolven::defaultProgramFolder(""), "/data/KOLVEN");
    {
        EnvironmentValue noData("XDG_DATA_HOME", "");
        EXPECT_EQ(kolven::defaultProgramFolder(bare.path()), "/home/op/.local/share/KOLVEN");
        EnvironmentValue noHome("HOME", nullptr);
        EXPECT_EQ(kolven::defaultProgramFolder(bare.path()), ".");
    }
    EXPECT_FALSE(kolven::executableFolder().empty());
}

// The build tree keeps everything beside the executables; an installed tree keeps
// the shipped files in share/kolven and the helpers in libexec/kolven beside bin/.
TEST(ProgramFolder, FindsItsPartsInTheBuildTreeAndInTheInstalledLayout)
{
    kolven::test::TempFolder tree;
    tree.write("build/bin/Support/FaultErrCodes.txt", "");
    tree.write("build/bin/kolvenctl-report", "");
    tree.write("usr/share/kolven/Support/FaultErrCodes.txt", "");
    std::filesystem::create_directories(tree.file("usr/bin"));

    EXPECT_EQ(kolven::shippedFolder(tree.file("build/bin")), tree.file("build/bin"));
    EXPECT_EQ(kolven::helperProgram(tree.file("build/bin"), "kolvenctl-report"),
              tree.file("build/bin/kolvenctl-report"));
    EXPECT_EQ(kolven::shippedFolder(tree.file("usr/bin")), tree.file("usr/share/kolven"));
    EXPECT_EQ(kolven::helperProgram(tree.file("usr/bin"), "kolvenctl-report"),
              tree.file("usr/libexec/kolven/kolvenctl-report"));
}

// The first run of an installed program fills the per-user folder from share/kolven;
// later runs keep the user's support files and bring the help up to date.
TEST(ProgramFolder, FirstRunSeedsThePerUserFolderAndKeepsTheUsersFiles)
{
    kolven::test::TempFolder tree;
    tree.write("usr/share/kolven/Support/FaultErrCodes.txt", "00,shipped\r\n");
    tree.write("usr/share/kolven/Help/index.html", "<html>new</html>");
    std::filesystem::create_directories(tree.file("usr/bin"));
    EnvironmentValue data("XDG_DATA_HOME", tree.file("home/.local/share").c_str());

    const std::string folder = kolven::setUpProgramFolder(tree.file("usr/bin"));
    EXPECT_EQ(folder, tree.file("home/.local/share/KOLVEN"));
    EXPECT_EQ(tree.read("home/.local/share/KOLVEN/Support/FaultErrCodes.txt"), "00,shipped\r\n");
    EXPECT_EQ(tree.read("home/.local/share/KOLVEN/Help/index.html"), "<html>new</html>");
    const auto perms = std::filesystem::status(tree.file("home/.local/share/KOLVEN/Help/index.html")).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);

    tree.write("home/.local/share/KOLVEN/Support/FaultErrCodes.txt", "00,edited\r\n");
    tree.write("usr/share/kolven/Support/FaultErrCodes.txt", "00,shipped again\r\n");
    tree.write("usr/share/kolven/Help/index.html", "<html>newer</html>");
    EXPECT_TRUE(kolven::seedProgramFolder(folder, tree.file("usr/share/kolven")));
    EXPECT_EQ(tree.read("home/.local/share/KOLVEN/Support/FaultErrCodes.txt"), "00,edited\r\n");
    EXPECT_EQ(tree.read("home/.local/share/KOLVEN/Help/index.html"), "<html>newer</html>");

    // Nothing shipped (an executable copied alone): the folder is still made, and the gap said.
    EXPECT_FALSE(kolven::seedProgramFolder(tree.file("elsewhere"), tree.file("nothing")));
    EXPECT_TRUE(std::filesystem::is_directory(tree.file("elsewhere/Support")));
}

} // namespace
