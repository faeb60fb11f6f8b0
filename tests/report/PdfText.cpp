/*
 * Extracts the words of a PDF with their positions, so that tests can look for text by line.
 * readPdfText runs the external program pdftotext and turns its output into pages of words; it
 * must be installed and on the path. PdfPage then rebuilds lines from the coordinates alone, and
 * the lookups by text work on those lines.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kolven::test {

namespace {

// Words whose tops are this close (in points) sit on one line.
constexpr double kSameLine = 1.0;

QString unescaped(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand comes last, so that "&amp;lt;" ends as the text "&lt;" and is not unescaped
    // twice.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

QString PdfLine::text() const
{
    QStringList parts;
    for (const PdfWord& w : words)
        parts << w.text;
    return parts.join(QLatin1Char(' '));
}

QList<PdfLine> PdfPage::lines() const
{
    QList<PdfWord> sorted = words;
    // With the words in order of their tops, each one needs comparing only with the line begun
    // last.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin; });
    QList<PdfLine> result;
    for (const PdfWord& w : sorted) {
        if (result.isEmpty() || std::abs(result.back().yMin() - w.yMin) > kSameLine)
            result.push_back({});
        result.back().words.push_back(w);
    }
    // Within a line the words still stand in order of their tops, which may differ slightly, so
    // they are put in reading order from left to right.
    for (PdfLine& line : result)
        std::stable_sort(line.words.begin(), line.words.end(),
                         [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    return result;
}

std::optional<PdfLine> PdfPage::line(const QString& start) const
{
    // Each call rebuilds the lines. The start is compared with words joined by single blanks,
    // whatever the gaps on the page, and the topmost match wins.
    for (const PdfLine& l : lines())
        if (l.text().startsWith(start))
            return l;
    return std::nullopt;
}

QStringList PdfPage::lineTexts() const
{
    QStringList texts;
    for (const PdfLine& l : lines())
        texts << l.text();
    return texts;
}

std::optional<QList<PdfPage>> readPdfText(const QString& path, QString* error)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A program that cannot start or is not done within 30 s fails the first test; the other two
    // catch a crash and an error exit.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // One arg call fills all three places at once, so a "%2" within the path is not taken for
        // a placeholder.
        if (error)
            *error = QStringLiteral("pdftotext failed on %1: %2 %3")
                         .arg(path, process.errorString(), QString::fromLocal8Bit(process.readAllStandardError()));
        return std::nullopt;
    }
    const QString xml = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfPage> pages;
    for (const QString& chunk : xml.split(QStringLiteral("</page>"))) {
        const auto page = pageTag.match(chunk);
        // What follows the last closing tag has no page tag and is skipped. A document without
        // pages gives an empty list, not an error.
        if (!page.hasMatch())
            continue;
        PdfPage p;
        p.width = page.captured(1).toDouble();
        p.height = page.captured(2).toDouble();
        for (auto it = wordTag.globalMatch(chunk); it.hasNext();) {
            const auto m = it.next();
            // The text is the fifth group of the pattern but the first member of the word.
            p.words.push_back({unescaped(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                               m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
        pages.push_back(p);
    }
    return pages;
}

} // namespace kolven::test
