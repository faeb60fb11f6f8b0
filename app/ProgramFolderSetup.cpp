#include "ProgramFolderSetup.h"

#include "link/ProgramFolderSeed.h"

#include <QCoreApplication>

QString chooseProgramFolder()
{
    const std::string own = QCoreApplication::applicationDirPath().toStdString();
    return QString::fromStdString(kolven::setUpProgramFolder(own));
}
