#include "KolvenViews.h"
#include "ProgramFolderSetup.h"
#include "ReadablePalette.h"

#include "KolvenVersion.h"
#include "link/ProgramFolder.h"
#include "shell/frame/ToolbarIconEngine.h"
#include "shell/frame/frmMDIMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KOLVEN"));
    QApplication::setApplicationVersion(QStringLiteral(KOLVEN_VERSION_TEXT));
    useReadableDisabledText(app);
    QApplication::setWindowIcon(kolven::ToolbarIconEngine::icon(kolven::ToolbarIconEngine::Glyph::TargetBoard));

    kolven::setProgramFolder(chooseProgramFolder().toStdString());

    frmMDIMain frame(kolvenViews(), kolven::FrameServices{});
    frame.show();
    return app.exec();
}
