#include "ProgramFolderSetup.h"

#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr const char* kShippedRoot = ":/shipped";
}

namespace {

bool sameContent(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    return first.size() == second.size() && first.readAll() == second.readAll();
}

} // namespace

bool seedProgramFolder(const QString& folder, const QString& resourceRoot)
{
    bool ok = true;
    QDirIterator it(resourceRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = QDir(resourceRoot).relativeFilePath(source);
        const QString target = QDir(folder).filePath(relative);
        // The help pages are the program's own and follow it; Support holds the user's files.
        const bool programFile = relative.startsWith(QLatin1String("Help/"));
        if (QFileInfo::exists(target) && (!programFile || sameContent(source, target)))
            continue;
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            ok = false;
            continue;
        }
        QFile::remove(target);
        if (!QFile::copy(source, target)) {
            ok = false;
            continue;
        }
        // Copies of embedded files come out read-only; the settings files must be writable.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return ok;
}

QString chooseProgramFolder()
{
    const QString own = QCoreApplication::applicationDirPath();
    const QString folder = QString::fromStdString(kolven::defaultProgramFolder(own.toStdString()));
    if (folder == own)
        return own;
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("Support")));
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("Help")));
    seedProgramFolder(folder, QString::fromLatin1(kShippedRoot));
    return folder;
}
