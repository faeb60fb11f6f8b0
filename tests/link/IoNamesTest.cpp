/*
 * Checks three conversions of the link that need no open port: an I/O name into a board's memory
 * address, an address against a board's memory map, and a number into its two-part spelling and
 * back. The first two run as tables of cases, each row giving a board number because the same name
 * means different things on different boards. The number conversions are plain loops and single
 * checks. Each test builds its own link, so no result depends on an earlier one.
 */
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestNames.h"

#include "link/RSComm.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The name and number conversions touch no line: a link that was never opened does them.
class IoNames {
public:
    kolven::FakeClock clock;
    kolven::test::ScriptedPrompter prompter;
    // Holds on to the two members above, so it stays last: members are built in declaration order
    // and destroyed in reverse.
    RSComm link{prompter, clock};
};

struct Equate {
    const char* name;
    std::int16_t board;
    const char* address;
};

std::string equateName(const ::testing::TestParamInfo<Equate>& info)
{
    // GoogleTest refuses duplicate case names, and X21 is listed for boards 59, 65 and 66, so the
    // board number has to be part of the name.
    return kolven::test::nameOf(info.param.name) + "On" + std::to_string(info.param.board);
}

class EquateAdd : public ::testing::TestWithParam<Equate> {};

TEST_P(EquateAdd, TranslatesTheNameOfTheBoard)
{
    IoNames names;
    const auto& c = GetParam();
    EXPECT_EQ(names.link.EquateAdd(c.name, c.board), c.address);
}

// The board 50 rows follow two bytes for each ten: X151 gives 160 + 15 * 2 + 1 = 191, and I151
// gives 192 + 31 = 223. A name the board does not have, such as X12 or X160 there, comes back
// unchanged and is not reported as an error.
INSTANTIATE_TEST_SUITE_P(Boards, EquateAdd,
                         ::testing::Values(Equate{"X30", 49, "B49"}, Equate{"Y81.3", 49, "B58.3"},
                                           Equate{"X31.9", 49, "B50.7"}, Equate{"x80", 49, "B57"},
                                           Equate{"Y141", 49, "B67"}, Equate{"I0", 49, "I0"}, Equate{"X32", 49, "X32"},
                                           Equate{"X0", 50, "B160"}, Equate{"X151", 50, "B191"},
                                           Equate{"Y11.2", 50, "B163.2"}, Equate{"I0", 50, "B192"},
                                           Equate{"I151", 50, "B223"}, Equate{"X12", 50, "X12"},
                                           Equate{"X160", 50, "X160"}, Equate{"Y1", 58, "B50"},
                                           Equate{"X21", 59, "B54"}, Equate{"X21", 66, "B54"}, Equate{"Y21", 60, "B54"},
                                           Equate{"X20", 65, "B53"}, Equate{"X21", 65, "X21"}, Equate{"X10", 61, "B51"},
                                           Equate{"Y11", 61, "B52"}, Equate{"X30", 68, "X30"}, Equate{"W98", 49, "W98"},
                                           Equate{"X99999", 49, "X99999"}, Equate{"", 49, ""}),
                         equateName);

struct Valid {
    const char* address;
    std::int16_t board;
    bool valid;
};

std::string validName(const ::testing::TestParamInfo<Valid>& info)
{
    return kolven::test::nameOf(info.param.address) + "On" + std::to_string(info.param.board);
}

class ValidAdd : public ::testing::TestWithParam<Valid> {};

TEST_P(ValidAdd, KnowsTheMemoryMapOfTheBoard)
{
    IoNames names;
    const auto& c = GetParam();
    EXPECT_EQ(names.link.ValidAdd(c.address, c.board), c.valid);
}

// Several rows sit on either side of a limit: B255 and B256 on board 49, B8275 and B8276 on board
// 68.
INSTANTIATE_TEST_SUITE_P(Boards, ValidAdd,
                         ::testing::Values(Valid{"W33", 49, false}, Valid{"W32", 49, true}, Valid{"W256", 49, false},
                                           Valid{"X12", 49, false}, Valid{"X151", 49, true}, Valid{"X160", 49, false},
                                           Valid{"C0", 49, true}, Valid{"C1", 49, false}, Valid{"B31", 49, false},
                                           Valid{"B255", 49, true}, Valid{"B256", 49, false}, Valid{"B120.3", 49, true},
                                           Valid{"F120", 49, true}, Valid{"F121", 49, false}, Valid{"B8275", 68, true},
                                           Valid{"B8276", 68, false}, Valid{"D8274", 68, true}, Valid{"F991", 68, true},
                                           Valid{"F992", 68, false}, Valid{"X0", 68, false}, Valid{"I21", 68, false},
                                           Valid{"I21", 51, true}, Valid{"I30", 51, false}, Valid{"Y21", 57, true},
                                           Valid{"Y30", 57, false}, Valid{"B65535", 57, true}, Valid{"X1", 0, false}),
                         validName);

// The spelling is the quotient by 8 times ten plus the remainder. 12 is 1 and 4, so 14; 64 is 8
// and 0, so 80, where true octal has 100. Division toward zero keeps the sign, so -12 gives -14.
TEST(TwoPartNumbers, SplitOneLevelOnly)
{
    IoNames names;
    struct Case {
        std::int16_t number;
        std::int16_t twoPart;
    } cases[] = {{0, 0}, {7, 7}, {8, 10}, {12, 14}, {63, 77}, {64, 80}, {-12, -14}, {26215, 32767}, {-26215, -32767}};
    for (const auto& c : cases) {
        EXPECT_EQ(names.link.Dec2Octal(c.number), c.twoPart) << c.number;
        EXPECT_EQ(names.link.Octal2Dec(c.twoPart), c.number) << c.twoPart;
    }
    EXPECT_EQ(names.link.Octal2Dec(80), 64);
    // 1 * 8 + 9 = 17, yet 17 is spelled 21, so the round trip holds only for a last digit of 0 to
    // 7.
    EXPECT_EQ(names.link.Octal2Dec(19), 17) << "a digit above 7 is taken as it stands";
}

TEST(TwoPartNumbers, AResultBeyondSixteenBitsIsAnErrorNotAWrap)
{
    IoNames names;
    EXPECT_EQ(names.link.Dec2Octal(26216), std::nullopt); // 32770
    EXPECT_EQ(names.link.Dec2Octal(-26216), std::nullopt);
    EXPECT_EQ(names.link.Dec2Octal(32767), std::nullopt);
    EXPECT_EQ(names.link.Dec2Octal(std::numeric_limits<std::int16_t>::min()), std::nullopt);
    // The other way a number only shrinks.
    EXPECT_EQ(names.link.Octal2Dec(32767), 26215);
    // -3276 * 8 - 8 = -26216, a number that Dec2Octal refuses above.
    EXPECT_EQ(names.link.Octal2Dec(std::numeric_limits<std::int16_t>::min()), -26216);
}

} // namespace
