/*
 * Answers --version and --help from the command line alone; otherwise creates the application
 * object, then its look, its folder and its recent places, and last the main frame, whose event
 * loop gives the exit code.
 */
#include "FocusRingStyle.h"
#include "KolvenViews.h"
#include "ProgramFolderSetup.h"
#include "ReadablePalette.h"

#include "KolvenVersion.h"
#include "base/ProgramFolder.h"
#include "report/QtReportCommands.h"
#include "shell/core/RecentPlaces.h"
#include "shell/frame/ToolbarIconEngine.h"
#include "shell/frame/frmMDIMain.h"
#include "targetboard/TargetBoardCommand.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before Qt looks for a display, so that it works on a headless machine too.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("kolven " KOLVEN_VERSION_TEXT);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs("Usage: kolven [--version] [--help] [Qt options]\n"
                       "The set-up and monitoring program of the blow-off controller. See kolven(1).\n",
                       stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KOLVEN"));
    QApplication::setApplicationVersion(QStringLiteral(KOLVEN_VERSION_TEXT));
    // The style goes first, because replacing it can change the palette that the next call
    // adjusts.
    useVisibleFocusRing(app);
    useReadableDisabledText(app);
    QApplication::setWindowIcon(kolven::ToolbarIconEngine::icon(kolven::ToolbarIconEngine::Glyph::TargetBoard));

    // Set before the frame exists: until then supportFile() builds its paths on the current
    // folder.
    kolven::setProgramFolder(chooseProgramFolder().toStdString());
    kolven::recentPlaces().load(kolven::userSettingsFile());

    // Declared ahead of the frame, which is handed a pointer to it: locals are destroyed in
    // reverse order, so it outlives the frame.
    kolven::report::QtReportCommands report;
    kolven::FrameServices services;
    services.report = &report;
    services.targetBoard = kolven::targetboard::openTargetBoard;
    services.linkThread = true;
    frmMDIMain frame(kolvenViews(), std::move(services));
    frame.show();
    return app.exec();
}
