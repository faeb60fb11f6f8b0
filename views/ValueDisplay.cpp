/*
 * Creates the sunken readout labels for live values and prepares value text for them, either as a
 * rounded whole number with digit grouping or merely trimmed.
 */
#include "ValueDisplay.h"

#include "base/NumericText.h"

#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QSizePolicy>

#include <cmath>

namespace kolven::views {

QLabel* createValueLabel(QWidget* parent, const QString& designText)
{
    auto* label = new QLabel(designText, parent);
    QPalette palette = label->palette();
    const QColor blue(0, 0, 255);
    // Only the active and inactive groups turn blue; the disabled group keeps its own colour,
    // which is what greys the label.
    palette.setColor(QPalette::Active, QPalette::WindowText, blue);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, blue);
    label->setPalette(palette);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000")) + 12);
    label->setMargin(2);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QString groupedWholeNumber(const std::string& valueText)
{
    // Converts the text to a number and leaves rounding and grouping to the overload below, where
    // 1234.5 becomes 1,235 in an English locale.
    return groupedWholeNumber(numericValue(valueText));
}

QString groupedWholeNumber(double value)
{
    // Rounded as the locale's whole-number format rounds: half away from zero.
    return QLocale().toString(static_cast<qlonglong>(std::llround(value)));
}

QString trimmedValue(const std::string& valueText)
{
    return QString::fromStdString(valueText).trimmed();
}

} // namespace kolven::views
