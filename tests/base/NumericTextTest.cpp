/*
 * Checks reading the leading number of a text, testing whether the whole text is a number, and
 * rounding to 16 or 32 bits with nullopt for a result that does not fit. The table cases run
 * without switching the locale, while one test puts LC_NUMERIC under a comma-decimal locale built
 * on the spot. That setting belongs to the whole process, so a scoped object holds it and goes
 * back to "C" when the test ends.
 */
#include "base/NumericText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// A locale whose decimal point is the comma (and whose digit group sign is the
// period), built for the test in a temporary folder with localedef and made the
// process's LC_NUMERIC, as a user's locale is once the window has started.
class CommaDecimalLocale {
public:
    // A locale that could not be built or selected only leaves m_ready false, so the test must ask
    // ready() before relying on the comma.
    CommaDecimalLocale()
    {
        m_folder.write("comma.def", "LC_NUMERIC\n"
                                    "decimal_point \"<U002C>\"\n"
                                    "thousands_sep \"<U002E>\"\n"
                                    "grouping 3;3\n"
                                    "END LC_NUMERIC\n");
        const std::string name = "kolven_comma.UTF-8";
        const std::string command = "localedef -c -i '" + m_folder.file("comma.def") + "' -f UTF-8 '" +
                                    m_folder.file(name) + "' >/dev/null 2>&1";
        (void)std::system(command.c_str()); // warns about the categories left out
        struct stat made {};
        // The compiled LC_NUMERIC file decides success, because localedef also exits non-zero
        // after mere warnings.
        if (::stat(m_folder.file(name + "/LC_NUMERIC").c_str(), &made) != 0)
            return;
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag keeps an empty LOCPATH apart from an unset one.
        const char* before = std::getenv("LOCPATH");
        m_hadLocPath = before != nullptr;
        if (before)
            m_locPath = before;
        ::setenv("LOCPATH", m_folder.path().c_str(), 1);
        // glibc searches LOCPATH when setlocale runs, so the variable has to be set first. The
        // decimal point is read back to prove that the comma is really in force.
        m_ready =
            std::setlocale(LC_NUMERIC, name.c_str()) != nullptr && std::string(std::localeconv()->decimal_point) == ",";
    }
    ~CommaDecimalLocale()
    {
        // Members are destroyed after this body, so the locale is given up while m_folder still
        // exists.
        std::setlocale(LC_NUMERIC, "C");
        if (m_hadLocPath)
            ::setenv("LOCPATH", m_locPath.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    // A copy would run the restoring destructor a second time.
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool ready() const { return m_ready; }

private:
    kolven::test::TempFolder m_folder;
    std::string m_locPath;
    bool m_hadLocPath = false;
    bool m_ready = false;
};

// The two expectations are independent: "12abc" has the value 12 from its leading digits, yet
// numeric is false because letters follow.
struct NumericCase {
    const char* name;
    std::string text;
    double value;
    bool numeric;
};

class NumericTextTest : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumericTextTest, ValueAndWholeNumberTest)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(kolven::numericValue(c.text), c.value) << c.text;
    EXPECT_EQ(kolven::isNumeric(c.text), c.numeric) << c.text;
}

// An exponent letter without digits is left out of the number, so "3e" is 3 and not numeric. Text
// without digits gives 0, which only isNumeric tells apart from a real zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumericTextTest,
    ::testing::Values(NumericCase{"Plain", "98", 98, true}, NumericCase{"BlanksAround", "  42 ", 42, true},
                      NumericCase{"InnerBlankEndsTheNumber", "1 2", 1, false},
                      NumericCase{"TrailingLetters", "12abc", 12, false}, NumericCase{"Empty", "", 0, false},
                      NumericCase{"OnlyBlanks", "   ", 0, false}, NumericCase{"Negative", "-5", -5, true},
                      NumericCase{"Fraction", "2.5", 2.5, true}, NumericCase{"Exponent", "1e2", 100, true},
                      NumericCase{"DanglingExponent", "3e", 3, false},
                      NumericCase{"CommaIsNoDecimalPoint", "1,000", 1, false}, NumericCase{"NoDigits", "-.", 0, false}),
    [](const ::testing::TestParamInfo<NumericCase>& info) { return info.param.name; });

TEST(NumericText, ReadsThePeriodAsDecimalPointUnderACommaLocale)
{
    CommaDecimalLocale comma;
    // Fatal on purpose: under a period locale the checks below would pass without proving
    // anything. A parser that followed the comma locale would read "5.4" as 5 and "5,4" as 5.4.
    ASSERT_TRUE(comma.ready()) << "localedef could not build a comma-decimal locale (scripts/deps installs locales)";
    EXPECT_DOUBLE_EQ(kolven::numericValue("5.4"), 5.4);
    EXPECT_DOUBLE_EQ(kolven::numericValue("3.7"), 3.7);
    EXPECT_DOUBLE_EQ(kolven::numericValue(" -2.5e1x"), -25.0);
    EXPECT_DOUBLE_EQ(kolven::numericValue("5,4"), 5.0);
    EXPECT_TRUE(kolven::isNumeric("5.4"));
    EXPECT_FALSE(kolven::isNumeric("5,4"));
}

TEST(NumericText, ExtremesOfTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(kolven::numericValue("+7"), 7.0);
    EXPECT_DOUBLE_EQ(kolven::numericValue(".5"), 0.5);
    EXPECT_DOUBLE_EQ(kolven::numericValue("5."), 5.0);
    // D works as an exponent letter like E: 12 times 10 to the power 1 is 120.
    EXPECT_DOUBLE_EQ(kolven::numericValue("12D1"), 120.0);
    // Overflow yields a signed HUGE_VAL and underflow zero. The refusal comes later, when
    // roundToInt32 returns nullopt for the huge value.
    EXPECT_EQ(kolven::numericValue("1e999"), HUGE_VAL);
    EXPECT_EQ(kolven::numericValue("-1e999"), -HUGE_VAL);
    EXPECT_EQ(kolven::numericValue("1e-999"), 0.0);
    EXPECT_EQ(kolven::roundToInt32(kolven::numericValue("1e999")), std::nullopt);
}

TEST(NumericRounding, HalfToEvenWithinTheType)
{
    EXPECT_EQ(kolven::roundToInt16(2.5), std::optional<std::int16_t>(2));
    EXPECT_EQ(kolven::roundToInt16(3.5), std::optional<std::int16_t>(4));
    EXPECT_EQ(kolven::roundToInt16(-2.5), std::optional<std::int16_t>(-2));
    // The range is judged after rounding: 32767.4 becomes 32767 and fits, while 32767.5 is a tie
    // that goes to the even 32768, one past the 16-bit maximum.
    EXPECT_EQ(kolven::roundToInt16(32767.4), std::optional<std::int16_t>(32767));
    EXPECT_EQ(kolven::roundToInt16(32767.5), std::nullopt);
    EXPECT_EQ(kolven::roundToInt32(2147483647.0), std::optional<std::int32_t>(2147483647));
    EXPECT_EQ(kolven::roundToInt32(2147483648.0), std::nullopt);
}

} // namespace
