/*
 * Checks the two functions that take an address text apart. decodeAddress turns the text into
 * kind, byte number and bit mask, and its result tells through inRange() whether the whole value
 * fits; checkAddress only classes the text as valid, malformed or out of range. The second is
 * stricter: X30 decodes but is malformed there. Both are driven by tables, so a new form of
 * address is a new row.
 */
#include "tests/support/TestNames.h"

#include "link/Address.h"

#include <gtest/gtest.h>

namespace {

struct Decoding {
    const char* text;
    char kind;
    std::int32_t byte;
    bool isBit;
    // One set bit, 1 shifted left by the bit number: bit 3 gives 8, bit 7 gives 128.
    std::int16_t mask; // checked only for bit addresses
};

class AddressDecoding : public ::testing::TestWithParam<Decoding> {};

TEST_P(AddressDecoding, GivesKindByteAndBit)
{
    const auto& c = GetParam();
    // The 1 is the previous mask, which a text without a bit hands back; rows without a bit
    // therefore leave their mask unchecked.
    auto decoded = kolven::decodeAddress(c.text, 1);
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(decoded->kind, c.kind) << c.text;
    EXPECT_EQ(decoded->byte, c.byte) << c.text;
    EXPECT_EQ(decoded->isBit, c.isBit) << c.text;
    if (c.isBit) {
        EXPECT_EQ(decoded->mask, c.mask) << c.text;
    }
}

// Flags count bits from byte 32: F825 is 103 * 8 + 1, so byte 32 + 103 = 135 and mask 2. Digits
// before a closing H are hexadecimal, so 1F00H is 7936, and H alone gives byte 0. Test names must
// be unique and may not hold a point, hence nameOf.
INSTANTIATE_TEST_SUITE_P(Texts, AddressDecoding,
                         ::testing::Values(Decoding{"W98", 'W', 98, false, 0}, Decoding{"w98", 'W', 98, false, 0},
                                           Decoding{"W0098", 'W', 98, false, 0}, Decoding{"D1100", 'D', 1100, false, 0},
                                           Decoding{"b2088", 'B', 2088, false, 0}, Decoding{"F0", 'B', 32, true, 1},
                                           Decoding{"F7", 'B', 32, true, 128}, Decoding{"F8", 'B', 33, true, 1},
                                           Decoding{"f825", 'B', 135, true, 2}, Decoding{"F830", 'B', 135, true, 64},
                                           Decoding{"F31", 'B', 35, true, 128}, Decoding{"B120.3", 'B', 120, true, 8},
                                           Decoding{"X120.3", 'B', 120, true, 8}, Decoding{"W5.7", 'B', 5, true, 128},
                                           Decoding{"1F00H", 'B', 7936, false, 0}, Decoding{"7H", 'B', 7, false, 0},
                                           Decoding{"FFH", 'B', 255, false, 0}, Decoding{"100h", 'B', 256, false, 0},
                                           Decoding{"H", 'B', 0, false, 0}, Decoding{"X30", 'B', 32, false, 0}),
                         [](const auto& info) { return kolven::test::nameOf(info.param.text); });

TEST(AddressDecoding, KeepsThePreviousMaskForTextsThatNameNoBit)
{
    // 8 differs from the mask 1 used in the table above, so the result can only come from the
    // argument.
    auto decoded = kolven::decodeAddress("X30", 8);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->mask, 8);
    EXPECT_FALSE(decoded->isBit);
}

TEST(AddressDecoding, RefusesBitAndFlagNumbersThatAreNoNumbers)
{
    // Each text lacks a usable number in a different place: before the point, after the point,
    // after F, or before H.
    for (const char* text : {"B.3", "Bx.3", "FZ", "F", "GGH", "B120.x"})
        EXPECT_FALSE(kolven::decodeAddress(text)) << text;
}

TEST(AddressDecoding, TellsWhetherTheLastByteLiesOnTheWire)
{
    // The last byte counts, not the first: W65534 ends at 65535 and fits, W65535 would need 65536.
    // A double word takes four bytes, so D65532 is the highest. F524031 is bit 7 of byte 65535,
    // and the next flag falls outside.
    struct Case {
        const char* text;
        bool inRange;
    } cases[] = {{"B65535", true},  {"W65534", true}, {"W65535", false}, {"D65532", true},  {"D65533", false},
                 {"B65536", false}, {"W-1", false},   {"F524031", true}, {"F524032", false}};
    for (const auto& c : cases) {
        auto decoded = kolven::decodeAddress(c.text);
        // Texts outside the range still decode; only inRange() tells them apart.
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(decoded->inRange(), c.inRange) << c.text;
    }
}

// The strict grammar kolvenctl, kolven-board's control channel and set-up files share.
TEST(AddressCheck, TakesOnlyTheFormsAUserMeans)
{
    using kolven::AddressCheck;
    // The text is a std::string so that a row can carry embedded NUL characters, which a plain C
    // string would cut off at W.
    struct Case {
        std::string text;
        AddressCheck check;
    } cases[] = {
        {"W98", AddressCheck::Valid},
        {"d1100", AddressCheck::Valid},
        {"B120.7", AddressCheck::Valid},
        {"W5.0", AddressCheck::Valid},
        {"F825", AddressCheck::Valid},
        {"1f00h", AddressCheck::Valid},
        {"B65535", AddressCheck::Valid},
        {"X120.3", AddressCheck::Valid},
        {"F12.3", AddressCheck::Valid},
        {"B120.8", AddressCheck::Valid},
        {"b120.9", AddressCheck::Valid},
        {"H", AddressCheck::Valid},
        {"0h", AddressCheck::Valid},
        {"", AddressCheck::Malformed},
        {"W", AddressCheck::Malformed},
        {"F", AddressCheck::Malformed},
        {"Q12", AddressCheck::Malformed},
        {"X30", AddressCheck::Malformed},
        {"ZZZ", AddressCheck::Malformed},
        {"W98x", AddressCheck::Malformed},
        {"B120.10", AddressCheck::Malformed},
        {"B1.203", AddressCheck::Malformed},
        {"1120.3", AddressCheck::Malformed},
        {".120.3", AddressCheck::Malformed},
        {"B120.", AddressCheck::Malformed},
        {"B.3", AddressCheck::Malformed},
        {"W-1", AddressCheck::Malformed},
        {"W 98", AddressCheck::Malformed},
        {"GGH", AddressCheck::Malformed},
        {"WH", AddressCheck::Malformed},
        {std::string("W\0\0", 3), AddressCheck::Malformed},
        {"W\xC3\xA9", AddressCheck::Malformed},
        {"W65535", AddressCheck::OutOfRange},
        {"D65533", AddressCheck::OutOfRange},
        {"10000H", AddressCheck::OutOfRange},
        {"F524032", AddressCheck::OutOfRange},
        {"B65536.0", AddressCheck::OutOfRange},
    };
    // Form and range are separate results: B120.10 fails for its second bit digit, while B65536.0
    // is well formed and fails only for its byte number.
    for (const auto& c : cases)
        EXPECT_EQ(kolven::checkAddress(c.text), c.check) << c.text;
}

} // namespace
