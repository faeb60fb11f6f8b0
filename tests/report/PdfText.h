#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kolven::test {

// A word of a PDF page as pdftotext -bbox reports it, in points from the page's top left.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of a page that share one base line, left to right.
struct PdfLine {
    QList<PdfWord> words;
    QString text() const;
    double xMin() const { return words.front().xMin; }
    double xMax() const { return words.back().xMax; }
    double yMin() const { return words.front().yMin; }
};

struct PdfPage {
    double width = 0, height = 0;
    QList<PdfWord> words;
    // The words grouped into lines, top to bottom.
    QList<PdfLine> lines() const;
    // The first line whose text starts with `start`; nothing when there is none.
    std::optional<PdfLine> line(const QString& start) const;
    QStringList lineTexts() const;
};

// The pages of a PDF file read with pdftotext -bbox; nothing when the file cannot
// be read (the reason in `error`).
std::optional<QList<PdfPage>> readPdfText(const QString& path, QString* error = nullptr);

constexpr double kPointsPerInch = 72.0;

} // namespace kolven::test
