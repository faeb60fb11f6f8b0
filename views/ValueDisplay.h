#pragma once

#include <QString>

#include <string>

class QLabel;
class QWidget;

namespace kolven::views {

// A read-only value label: live values drawn in blue on a sunken readout,
// greyed like any disabled control when the label is disabled.
QLabel* createValueLabel(QWidget* parent, const QString& designText = QStringLiteral("0"));

// A controller value text as a whole number with the locale's digit grouping
// and no decimals ("1234567" gives "1,234,567" in an English locale).
QString groupedWholeNumber(const std::string& valueText);
QString groupedWholeNumber(double value);

// The value text without blanks at either end.
QString trimmedValue(const std::string& valueText);

} // namespace kolven::views
