/*
 * Swaps "Times", in any letter case, for the pinned family when that can be had. The check runs
 * once, at the first such request, and its answer holds for the whole run.
 */
#include "ReportTypeface.h"

#include <QFontDatabase>
#include <QStringList>

namespace kolven::report {

namespace {

bool pinnedSerifAvailable()
{
    const QString pinned = QString::fromLatin1(kPinnedSerif);
    if (QFontDatabase::families().contains(pinned))
        return true;
    bool loaded = false;
    // Goes through all the files even after a success, since the styles sit in separate files.
    for (const char* file : kPinnedSerifFiles) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        loaded = loaded || (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(pinned));
    }
    return loaded;
}

} // namespace

QString reportFamily(const QString& requested)
{
    if (requested.compare(QLatin1String("Times"), Qt::CaseInsensitive) != 0)
        return requested;
    static const bool pinned = pinnedSerifAvailable();
    return pinned ? QString::fromLatin1(kPinnedSerif) : requested;
}

} // namespace kolven::report
