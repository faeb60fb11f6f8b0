/*
 * Renders small pieces of manual markup as roff, HTML and plain text and checks the result. The
 * roff and HTML checks put the piece into a full page made by pageWith() and search that page for
 * an expected part, so the rest of the page may change freely. The plain text checks call the
 * filling functions directly and compare the whole result.
 */
#include "manual/HtmlPage.h"
#include "manual/PlainText.h"
#include "manual/RoffPage.h"

#include <gtest/gtest.h>

#include <string>

namespace kolven::manual {
namespace {

ManualPage pageWith(const std::string& text)
{
    ManualPage page;
    page.name = "tool";
    page.purpose = "a tool";
    page.version = "1.0";
    page.date = "2027-01-03";
    page.synopsis = {"tool [OPTIONS] FILE..."};
    // The markup becomes the description of one option, so the expected pieces can count on the
    // term "--level N" standing right before it.
    page.sections.push_back({"OPTIONS", {}, {{"--level N", text}}, {}});
    return page;
}

struct RoffCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* markup;
    const char* roff; // a piece the page holds
};

class RoffText : public ::testing::TestWithParam<RoffCase> {};

TEST_P(RoffText, IsEscapedAndLaidOut)
{
    const std::string roff = roffPage(pageWith(GetParam().markup));
    EXPECT_NE(roff.find(GetParam().roff), std::string::npos) << roff;
}

// In LongLinesAreBroken seven words of nine letters take 69 columns and an eighth would make 79,
// so the line breaks after the g's.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoffText,
    ::testing::Values(
        RoffCase{"Term", "x", ".TP\n\\fB\\-\\-level\\fR \\fIN\\fR\nx\n"},
        RoffCase{"LiteralInBold", "with `--yes` only", "with \\fB\\-\\-yes\\fR only\n"},
        RoffCase{"DashesOfAnOptionOutsideLiterals", "see --yes, set-up", "see \\-\\-yes, set-up\n"},
        RoffCase{"Backslash", "`a\\nb`", "\\fBa\\enb\\fR"},
        RoffCase{"EmDash", "done \xE2\x80\x94 now", "done \\(em now"},
        RoffCase{"OtherCharacter", "90\xC2\xB0", "90\\[u00B0]"},
        RoffCase{"LineOfAControlCharacter", "```\n.hidden\n'quoted\n```", "\\&.hidden\n\\&'quoted\n"},
        RoffCase{"SecondParagraphKeepsTheIndent", "one\n\ntwo", "one\n.IP\ntwo\n"},
        RoffCase{"ExampleStandsIn", "one\n```\nkolvenctl -h\n```", "one\n.sp\n.RS\n.RS 4\n.nf\nkolvenctl \\-h\n.fi\n"},
        RoffCase{"LongLinesAreBroken",
                 "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg hhhhhhhhh iiiiiiiii",
                 "fffffffff ggggggggg\nhhhhhhhhh iiiiiiiii\n"},
        RoffCase{"RunsOfBlanksAreNotBroken",
                 "`aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff gggggggg  hhhhhhhhh` iiiiiiiii",
                 "fffffffff\ngggggggg  hhhhhhhhh\\fR iiiiiiiii\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ManualText, PlainTextIsFilledWithoutMarks)
{
    EXPECT_EQ(plainText("Reads `W98` and\nprints it.\n\n- one\n- two\n```\n  kept  as is\n```", 2, 20),
              "  Reads W98 and\n  prints it.\n\n  - one\n  - two\n\n      kept  as is\n");
    // "a bb ccc" would take 8 columns where 6 are allowed, so "ccc" starts a new line.
    EXPECT_EQ(filled("a bb ccc dddd", 0, 6), "a bb\nccc\ndddd\n");
}

TEST(ManualText, HtmlIsEscaped)
{
    const std::string html = htmlPage(pageWith("a <b> & `\"c\"`\n```\nx < y\n```"));
    EXPECT_NE(html.find("<dt><b><code>--level N</code></b></dt>"), std::string::npos) << html;
    EXPECT_NE(html.find("<p>a &lt;b&gt; &amp; <code>&quot;c&quot;</code></p>"), std::string::npos) << html;
    EXPECT_NE(html.find("<pre>x &lt; y</pre>"), std::string::npos) << html;
    // The section title "OPTIONS" is expected in lower case as the anchor and with one capital as
    // the heading.
    EXPECT_NE(html.find("<h2 id=\"options\">Options</h2>"), std::string::npos) << html;
}

} // namespace
} // namespace kolven::manual
