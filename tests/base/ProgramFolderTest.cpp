#include "base/ProgramFolder.h"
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

} // namespace
