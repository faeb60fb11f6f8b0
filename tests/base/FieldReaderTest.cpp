/*
 * Pins down how kolven::FieldReader cuts comma-separated text into fields and reports line ends.
 * The table cases go through readAll, which folds the line-end flag into the field text, so one
 * vector comparison checks both the split and the line breaks. A separate test steps the reader by
 * hand to cover skipLine.
 */
#include "base/FieldReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FieldCase {
    const char* name;
    std::string text;
    // Each field; "|" after a field that ended its line.
    std::vector<std::string> fields;
};

std::vector<std::string> readAll(const std::string& text)
{
    // lineEnded() is asked after next() because it describes the field just returned: "1,9600\r\n"
    // becomes "1", "9600|". The loop stops at nullopt, not at an empty field, so "a,,b" still
    // yields three entries.
    kolven::FieldReader reader(text);
    std::vector<std::string> out;
    while (auto field = reader.next())
        out.push_back(*field + (reader.lineEnded() ? "|" : ""));
    // An ASSERT would not compile here, since its failure path returns void.
    EXPECT_TRUE(reader.atEnd());
    return out;
}

class Fields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(Fields, AreSplitAsTheFilesAreWritten)
{
    EXPECT_EQ(readAll(GetParam().text), GetParam().fields);
}

// The end of the text ends a line too: "a," gives "a", then an empty field marked "|". The case
// names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Texts, Fields,
    ::testing::Values(
        FieldCase{"CrLf", "1,9600\r\n2,19200\r\n", {"1", "9600|", "2", "19200|"}},
        FieldCase{"Lf", "1,9600\n2,19200", {"1", "9600|", "2", "19200|"}},
        FieldCase{"LoneCr", "a,b\rc,d", {"a", "b|", "c", "d|"}},
        FieldCase{"BlanksAround", "  3 , \t19200 \r\n", {"3", "19200|"}},
        FieldCase{"QuotedKeepsCommasAndBlanks", "0A,\" Low, very low \"\r\n", {"0A", " Low, very low |"}},
        FieldCase{"UnquotedEndsAtComma", "0A,Low, very low\r\n0B,x\r\n", {"0A", "Low", "very low|", "0B", "x|"}},
        FieldCase{"TextAfterClosingQuoteDropped", "\"ab\"cd,e\n", {"ab", "e|"}},
        FieldCase{"EmptyQuoted", "\"\",x\n", {"", "x|"}},
        FieldCase{"UnclosedQuoteEndsAtLineEnd", "\"abc,def\nx,y\n", {"abc,def|", "x", "y|"}},
        FieldCase{"EmptyFieldsBetweenCommas", "a,,b\n", {"a", "", "b|"}},
        FieldCase{"TrailingCommaGivesEmptyLastField", "a,\r\nb,\n", {"a", "|", "b", "|"}},
        FieldCase{"TrailingCommaAtEnd", "a,", {"a", "|"}},
        FieldCase{"BlankLinesSkipped", "\r\n\r\n  \na,b\r\n\r\n\r\nc,d\r\n\r\n", {"a", "b|", "c", "d|"}},
        FieldCase{"Empty", "", {}}, FieldCase{"OnlyBlanks", " \t\r\n ", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldReader, SkipLineDropsTheRestOfTheLine)
{
    // The skipped part holds a plain field and a quoted comma, and neither may surface as a field
    // of the next line.
    kolven::FieldReader reader("5,/dev/ttyUSB0,extra,\"x,y\"\r\n6,/dev/ttyUSB1\r\n");
    EXPECT_EQ(reader.next(), "5");
    EXPECT_EQ(reader.next(), "/dev/ttyUSB0");
    EXPECT_FALSE(reader.lineEnded());
    reader.skipLine();
    EXPECT_EQ(reader.next(), "6");
    EXPECT_EQ(reader.next(), "/dev/ttyUSB1");
    reader.skipLine(); // at a line end already: nothing to skip
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.next(), std::nullopt);
}

} // namespace
