#include "KolvenViews.h"
#include "ProgramFolderSetup.h"

#include "KolvenVersion.h"
#include "link/PosixSerialPort.h"
#include "link/ProgramFolder.h"
#include "shell/frame/ToolbarIconEngine.h"
#include "shell/frame/frmMDIMain.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KOLVEN"));
    QApplication::setApplicationVersion(QStringLiteral(KOLVEN_VERSION_TEXT));
    QApplication::setWindowIcon(kolven::ToolbarIconEngine::icon(kolven::ToolbarIconEngine::Glyph::TargetBoard));

    kolven::setProgramFolder(chooseProgramFolder().toStdString());

    kolven::FrameServices services;
    services.port = std::make_unique<kolven::PosixSerialPort>();
    frmMDIMain frame(kolvenViews(), std::move(services));
    frame.show();
    return app.exec();
}
