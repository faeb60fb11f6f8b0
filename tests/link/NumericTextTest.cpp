#include "link/NumericText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct NumericCase {
    const char* name;
    std::string text;
    // The value of the leading number, expected even when the whole text is not numeric: "12abc"
    // has 12 here and false below.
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

// The name of a case becomes part of the test's name, so it has to be unique and made of letters
// and digits.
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

TEST(NumericRounding, HalfToEvenWithinTheType)
{
    // A tie goes to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(kolven::roundToInt16(2.5), std::optional<std::int16_t>(2));
    EXPECT_EQ(kolven::roundToInt16(3.5), std::optional<std::int16_t>(4));
    EXPECT_EQ(kolven::roundToInt16(-2.5), std::optional<std::int16_t>(-2));
    // The range applies to the rounded value: 32767.4 becomes 32767 and fits, while 32767.5
    // becomes 32768 and gives no result.
    EXPECT_EQ(kolven::roundToInt16(32767.4), std::optional<std::int16_t>(32767));
    EXPECT_EQ(kolven::roundToInt16(32767.5), std::nullopt);
    EXPECT_EQ(kolven::roundToInt32(2147483647.0), std::optional<std::int32_t>(2147483647));
    EXPECT_EQ(kolven::roundToInt32(2147483648.0), std::nullopt);
}

} // namespace
