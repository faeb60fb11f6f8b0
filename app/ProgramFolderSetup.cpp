/*
 * Passes Qt's executable folder to the set-up code that works on std::string; the application
 * object must exist first.
 */
#include "ProgramFolderSetup.h"

#include "base/ProgramFolderSeed.h"

#include <QCoreApplication>

QString chooseProgramFolder()
{
    const std::string own = QCoreApplication::applicationDirPath().toStdString();
    return QString::fromStdString(kolven::setUpProgramFolder(own));
}
