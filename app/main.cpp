#include "KolvenViews.h"
#include "ProgramFolderSetup.h"
#include "ReadablePalette.h"

#include "KolvenVersion.h"
#include "base/ProgramFolder.h"
#include "report/QtReportCommands.h"
#include "shell/frame/ToolbarIconEngine.h"
#include "shell/frame/frmMDIMain.h"
#include "targetboard/TargetBoardCommand.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KOLVEN"));
    QApplication::setApplicationVersion(QStringLiteral(KOLVEN_VERSION_TEXT));
    useReadableDisabledText(app);
    QApplication::setWindowIcon(kolven::ToolbarIconEngine::icon(kolven::ToolbarIconEngine::Glyph::TargetBoard));

    kolven::setProgramFolder(chooseProgramFolder().toStdString());

    kolven::report::QtReportCommands report;
    kolven::FrameServices services;
    services.report = &report;
    services.targetBoard = kolven::targetboard::openTargetBoard;
    frmMDIMain frame(kolvenViews(), std::move(services));
    frame.show();
    return app.exec();
}
