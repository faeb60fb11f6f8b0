/*
 * Splits a filter string at its bars and rebuilds it for a Qt file dialog, or reads the default
 * extension out of its first pattern.
 */
#include "FileFilter.h"

#include <QStringList>

namespace kolven {

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // A closing bar leaves an empty last part, which the test on i + 1 skips. "Text|*.a;*.b|"
    // splits into three parts and yields the single entry "Text (*.a *.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (pattern.isEmpty())
            continue;
        // Qt reads the patterns from the parentheses at the end of an entry.
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            entries << description;
        else
            entries << description + QLatin1String(" (") +
                           QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QLatin1String(";;"));
}

QString defaultSuffix(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return {};
    const QString pattern = parts[1].trimmed().section(QLatin1Char(';'), 0, 0);
    if (!pattern.startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = pattern.mid(2);
    // A wildcard left after the dot, as in "*.*", gives no fixed extension to append.
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
        return {};
    return suffix;
}

} // namespace kolven
