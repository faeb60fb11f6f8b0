/*
 * Renders the report from chosen values into a PDF, reads the words back with their positions and
 * compares text and coordinates with the intended layout. The values pass through testContent()
 * and renderTestPdf() to the file, and readPdfText() turns that into pages, lines and words.
 * Expected positions are given in inches and converted to points. With both sections on, page
 * index 0 holds the set-up parameters, 1 the shift data and 2 the lifetime count; without the
 * set-up section the shift data moves to index 0.
 */
#include "PdfText.h"
#include "QtTestMain.h"
#include "ReportPdf.h"

#include "shell/core/DataSet.h"

#include <algorithm>

#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kolven::test;

namespace {

// A point is 1/72 inch, so a position may be off by less than about 0.35 mm.
constexpr double kTolerance = 1.0; // points

// The factory data set's values.
std::vector<std::int32_t> factoryValues()
{
    // The caller gets its own vector and may overwrite entries freely. The tests write up to index
    // 137 without a range check, so the factory set must hold at least 138 values.
    return kolven::factoryDataSet("KOLVEN_R2.1.3").Values;
}

QString pageText(const PdfPage& page)
{
    return page.lineTexts().join(QLatin1Char('\n'));
}

} // namespace

// The printed report as it comes out on paper: pages, header, columns and footer,
// read back from the PDF.
class ReportLayoutTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

    QList<PdfPage> render(const std::vector<std::int32_t>& values, bool setup = true, bool shift = true,
                          const std::string& title = "[unnamed]")
    {
        // Successive calls reuse this path. The old file is removed first, so that a failed render
        // cannot pass off the previous report as its own.
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QFile::remove(path);
        const auto content = testContent(values, setup, shift);
        const auto result = renderTestPdf(path, title, content);
        // A failure only warns here; the caller notices it by the page count, which has to be
        // checked before a page is indexed.
        if (!result.ok)
            qWarning("the report did not render");
        QString error;
        auto pages = readPdfText(path, &error);
        if (!pages)
            qWarning("%s", qPrintable(error));
        return pages.value_or(QList<PdfPage>{});
    }

private slots:
    void pageCountPerSections_data()
    {
        // The list of first lines also gives the expected number of pages: three for both
        // sections, one for set-up only, two for shift only.
        QTest::addColumn<bool>("setup");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QStringList>("firstLines"); // the line after each page's header
        QTest::newRow("both") << true << true
                              << QStringList{"Set-up Parameters", "Data Collection Counts (shift data)",
                                             "D. Lifetime Can Count"};
        QTest::newRow("set-up only") << true << false << QStringList{"Set-up Parameters"};
        QTest::newRow("shift only") << false << true
                                    << QStringList{"Data Collection Counts (shift data)", "D. Lifetime Can Count"};
    }
    void pageCountPerSections()
    {
        QFETCH(bool, setup);
        QFETCH(bool, shift);
        QFETCH(QStringList, firstLines);
        const auto pages = render(factoryValues(), setup, shift);
        QCOMPARE(pages.size(), firstLines.size());
        for (int i = 0; i < pages.size(); ++i) {
            const QStringList lines = pages[i].lineTexts();
            QVERIFY2(lines.size() > 3, qPrintable(pageText(pages[i])));
            QCOMPARE(lines[0], QStringLiteral("KOLVEN Report: [unnamed]"));
            // Page numbers count through the printed report and not by section: the lifetime count
            // is on page 3 with both sections but on page 2 with shift data only.
            QCOMPARE(lines[1], firstLines[i]);
            // Every page ends with the footer: the date and its page number.
            QCOMPARE(lines.last(), QStringLiteral("%1 Page %2").arg(QLatin1String(kTestDate)).arg(i + 1));
        }
    }

    void noSectionPrintsNoPage()
    {
        const QString path = dir.filePath(QStringLiteral("empty.pdf"));
        const auto values = factoryValues();
        const auto result = renderTestPdf(path, "[unnamed]", testContent(values, false, false));
        QVERIFY(result.ok);
        // A report without sections counts as a success with zero pages. The file has a name of
        // its own, so no other render can have left it there.
        QCOMPARE(result.pages, 0);
        QVERIFY(!QFileInfo::exists(path)); // the job never started
    }

    void headerIsCentredAsLaidOut()
    {
        const auto pages = render(factoryValues(), true, true, "[Line 3 Decorator.sdt]");
        QCOMPARE(pages.size(), 3);
        for (const PdfPage& page : pages) {
            const PdfLine header = page.lines().front();
            QCOMPARE(header.text(), QStringLiteral("KOLVEN Report: [Line 3 Decorator.sdt]"));
            const double printableWidth = page.width - 2 * kTestMargin;
            const double width = header.xMax() - header.xMin();
            // The header is centred in the printable width less half an inch, so it sits a quarter
            // inch left of the true centre. With 540 points printable and a header 240 points wide
            // it starts at (540 - 240 - 36) / 2 = 132 points, where exact centring would give 150.
            QVERIFY(std::abs(header.xMin() - pageX(0) - (printableWidth - width - 0.5 * kPointsPerInch) / 2) <
                    kTolerance);
            QVERIFY(std::abs(header.yMin() - pageY(0.1)) < kTolerance);
        }
    }

    void valuesEndAtTheirColumnEdge()
    {
        std::vector<std::int32_t> values = factoryValues();
        values[0] = 4321;
        // Gives the sixteen set-up items distinct values, so a mixed-up index shows. Index 125
        // gets 1000 * 4 + 7 = 4007, the number of pins.
        for (int i = 122; i <= 137; ++i)
            values[static_cast<std::size_t>(i)] = 1000 * (i - 121) + 7;
        // The six counts of the current shift: index 37 becomes 1234597 and index 42 becomes
        // 1234602.
        for (int i = 37; i <= 42; ++i)
            values[static_cast<std::size_t>(i)] = 1234560 + i;
        // The same six counts for the last shift, in another range so the shifts cannot be
        // confused: index 79 becomes 9949.
        for (int i = 79; i <= 84; ++i)
            values[static_cast<std::size_t>(i)] = 9870 + i;
        values[121] = 98765;
        const auto pages = render(values);
        QCOMPARE(pages.size(), 3);

        // Item lines: a numbered label at the item indent, the value last.
        static const QRegularExpression item(QStringLiteral("^\\d+\\. .*\\S$"));
        struct Expected {
            int page;
            QString label;
            QString value;
            double edge;
        };
        const QList<Expected> expected = {
            {0, "1. Canfeed Enable Low Speed:", "1007", 5.5},
            {0, "3. Applicator Roll Speed Calibrate:", "3007", 5.5},
            {0, "1. Number of Pins to Pin Chain Blow-off Port:", "4007", 5.5},
            {0, "10. Q.C. Can Blow-off Solenoid Off Response Time (msec):", "13007", 5.5},
            {0, "3. Can Gate Timing ON Position (degrees):", "16007", 5.5},
            {1, "1. Spindle No.1 Trip Shift Offset:", "4321", 4.0},
            {1, "1. Total Good Cans:", "1,234,597", 4.0},
            {1, "6. Restart Blow-offs:", "1,234,602", 4.0},
            {2, "1. Lifetime Can Count (x1,000):", "98,765", 4.0},
        };
        // "1. Total Good Cans:" stands twice on page index 1, for the current and the last shift.
        // The value expected here is the current shift's, so the lookup has to give the first
        // match.
        for (const Expected& e : expected) {
            const auto line = pages[e.page].line(e.label);
            QVERIFY2(line, qPrintable(e.label));
            QCOMPARE(line->words.back().text, e.value);
            QVERIFY2(std::abs(line->xMin() - pageX(1.0)) < kTolerance, qPrintable(e.label));
        }
        // Every item line of each section, not only the sampled ones, ends at its edge.
        int setupItems = 0;
        for (const PdfLine& line : pages[0].lines()) {
            if (!item.match(line.text()).hasMatch())
                continue;
            ++setupItems;
            QVERIFY2(std::abs(line.xMax() - pageX(5.5)) < kTolerance, qPrintable(line.text()));
            // Set-up values print without thousands separators, as 13007, while the shift counts
            // are grouped, as 1,234,597.
            QVERIFY2(!line.words.back().text.contains(QLatin1Char(',')), qPrintable(line.text())); // plain
        }
        // The count proves that the pattern really matched the items; without it the loop would
        // pass on a page where nothing matched.
        QCOMPARE(setupItems, 16);
        int shiftItems = 0;
        for (int p : {1, 2}) {
            for (const PdfLine& line : pages[p].lines()) {
                // "7. Trips Per Spindle:" looks like an item but is the title of the table below
                // it and has no value at the edge. The table rows start with "1:" and not "1.", so
                // the pattern leaves them out.
                if (!item.match(line.text()).hasMatch() || line.text().startsWith(QLatin1String("7. Trips")))
                    continue;
                ++shiftItems;
                QVERIFY2(std::abs(line.xMax() - pageX(4.0)) < kTolerance, qPrintable(line.text()));
            }
        }
        // One trip shift offset, six counts for the current shift, six for the last shift and one
        // lifetime count.
        QCOMPARE(shiftItems, 1 + 6 + 6 + 1);
        QStringList goodCans; // the current shift's, then the last shift's
        for (const PdfLine& line : pages[1].lines())
            if (line.text().startsWith(QLatin1String("1. Total Good Cans:")))
                goodCans << line.words.back().text;
        QCOMPARE(goodCans, (QStringList{"1,234,597", "9,949"}));
    }

    void tripsInThreeColumns()
    {
        std::vector<std::int32_t> values = factoryValues();
        for (int s = 1; s <= 36; ++s) {
            // For spindle 5 the current shift gets 5005, printed as "5,005", and the last shift
            // gets 5, so a table filled from the wrong shift fails.
            values[static_cast<std::size_t>(42 + s)] = 1000 * s + s; // current shift
            values[static_cast<std::size_t>(84 + s)] = s;            // last shift
        }
        const auto pages = render(values, false, true);
        QCOMPARE(pages.size(), 2);
        const QList<PdfLine> lines = pages[0].lines();
        const QStringList texts = pages[0].lineTexts();
        for (const auto& [heading, current] : {std::pair{"B. Current Shift Data", true}, {"C. Last", false}}) {
            int at = -1;
            for (int i = 0; i < texts.size(); ++i)
                if (texts[i].startsWith(QLatin1String(heading)))
                    at = i;
            QVERIFY2(at >= 0, heading);
            // The heading is followed by six count lines, so the table title is the seventh line
            // after it and the rows start at the eighth.
            QCOMPARE(texts[at + 7], QStringLiteral("7. Trips Per Spindle:"));
            for (int row = 0; row < 12; ++row) {
                const PdfLine& line = lines[at + 8 + row];
                QCOMPARE(line.words.size(), 6);
                for (int column = 0; column < 3; ++column) {
                    // Spindles run down the columns: row 0 shows 1, 13 and 25, and row 11 shows
                    // 12, 24 and 36.
                    const int s = row + 1 + 12 * column;
                    // The six words of a row alternate between spindle number and value, so column
                    // 2 uses words 4 and 5. The numbers start at 1.25, 3.25 and 5.25 inches.
                    const PdfWord& number = line.words[2 * column];
                    const QString value = current
                                              ? QLocale(QLocale::English, QLocale::UnitedStates).toString(1000 * s + s)
                                              : QString::number(s);
                    QCOMPARE(number.text, QStringLiteral("%1:").arg(s));
                    QCOMPARE(line.words[2 * column + 1].text, value);
                    QVERIFY2(std::abs(number.xMin - pageX(0.5 + 0.75 + 2.0 * column)) < kTolerance,
                             qPrintable(line.text()));
                }
            }
        }
    }

    void ensureRoomBreaksThePageWithItsFooter()
    {
        // On Letter the lifetime count does not fit below the last shift's table.
        const auto pages = render(factoryValues(), false, true);
        QCOMPARE(pages.size(), 2);
        const PdfLine footer = pages[0].lines().back();
        QCOMPARE(footer.text(), QStringLiteral("%1 Page 1").arg(QLatin1String(kTestDate)));
        const double printableWidth = pages[0].width - 2 * kTestMargin;
        // The footer spans the page: the date starts half an inch in from the left, and the page
        // number ends half an inch before the right end of the printable width.
        QVERIFY(std::abs(footer.xMin() - pageX(0.5)) < kTolerance);
        QVERIFY(std::abs(footer.xMax() - (kTestMargin + printableWidth - 0.5 * kPointsPerInch)) < kTolerance);
        const double printableHeight = pages[0].height - 2 * kTestMargin;
        // The footer is placed from the bottom up: its text height plus a tenth of an inch above
        // the end of the printable area. The first word's height stands for the line's.
        const double footerTop =
            kTestMargin + printableHeight - (footer.words[0].yMax - footer.words[0].yMin) - 0.1 * kPointsPerInch;
        QVERIFY(std::abs(footer.yMin() - footerTop) < kTolerance);
        QVERIFY(!pageText(pages[0]).contains(QLatin1String("Lifetime")));

        const QStringList next = pages[1].lineTexts();
        QCOMPARE(next[0], QStringLiteral("KOLVEN Report: [unnamed]"));
        QVERIFY(std::abs(pages[1].lines()[0].yMin() - pageY(0.1)) < kTolerance);
        // The heading moves to the new page together with its item, below a repeated report
        // header, and does not stay behind alone.
        QCOMPARE(next[1], QStringLiteral("D. Lifetime Can Count"));
        QCOMPARE(next[2], QStringLiteral("1. Lifetime Can Count (x1,000): 0"));
        QCOMPARE(next.last(), QStringLiteral("%1 Page 2").arg(QLatin1String(kTestDate)));
    }

    void wideValueEndsAtTheEdgeOverItsLabel()
    {
        std::vector<std::int32_t> values = factoryValues();
        values[134] = 2147483647;
        // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit
        // an int before the minus sign is applied.
        values[121] = -2147483647 - 1;
        const auto pages = render(values);
        QCOMPARE(pages.size(), 3);
        const auto wide = pages[0].line(QStringLiteral("10. Q.C. Can Blow-off Solenoid Off"));
        QVERIFY(wide);
        const PdfWord& value = wide->words.back();
        QCOMPARE(value.text, QStringLiteral("2147483647"));
        QVERIFY(std::abs(value.xMax - pageX(5.5)) < kTolerance);
        // The value is aligned by its right end and grows to the left. The word before it is the
        // label's last, and its right end lies beyond the start of the value, so the two overlap
        // and neither is cut or moved.
        QVERIFY(value.xMin < wide->words[wide->words.size() - 2].xMax); // over the end of the label
        const auto lifetime = pages[2].line(QStringLiteral("1. Lifetime Can Count"));
        QVERIFY(lifetime);
        QCOMPARE(lifetime->words.back().text, QStringLiteral("-2,147,483,648"));
        QVERIFY(std::abs(lifetime->xMax() - pageX(4.0)) < kTolerance);
    }

    // The report's "Times" is Liberation Serif, also where ghostscript's Times-like
    // face (Nimbus Roman, fonts-urw-base35) is installed, which fontconfig would give
    // for the name: the positions above hold on every machine.
    void setInLiberationSerifBesideOtherTimesFaces()
    {
        const QStringList families = QFontDatabase::families();
        // Without the competing face the check below would pass and prove nothing, so its absence
        // fails the test instead of skipping it.
        QVERIFY2(std::any_of(families.begin(), families.end(),
                             [](const QString& f) { return f.startsWith(QLatin1String("Nimbus Roman")); }),
                 "fonts-urw-base35 is needed (scripts/deps installs it): the test proves the report does not "
                 "change with it");
        const QString path = dir.filePath(QStringLiteral("fonts.pdf"));
        QVERIFY(renderTestPdf(path, "[unnamed]", testContent(factoryValues(), true, true)).ok);
        QProcess pdffonts;
        pdffonts.start(QStringLiteral("pdffonts"), {path});
        // False also when pdffonts could not be started, so a missing tool fails here.
        QVERIFY(pdffonts.waitForFinished(30000));
        QCOMPARE(pdffonts.exitCode(), 0);
        QStringList faces;
        const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(QLatin1Char('\n'));
        // The first two lines of the pdffonts table are the column titles and the rule below them.
        for (const QString& line : lines.mid(2)) {
            // The font name ends at the first space, and a subset prefix ends at the plus sign:
            // "ABCDEF+LiberationSerif-Bold" gives "LiberationSerif-Bold". A name without a plus
            // sign stays whole.
            const QString name = line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('+'), -1);
            if (!name.isEmpty() && !faces.contains(name))
                faces << name;
        }
        // Sorted so that the order of the fonts in the file does not matter. The exact list also
        // rules out any third face.
        faces.sort();
        QCOMPARE(faces, (QStringList{"LiberationSerif", "LiberationSerif-Bold"}));
    }
};

KOLVEN_QTEST_MAIN(ReportLayoutTest)
#include "tst_reportlayout.moc"
