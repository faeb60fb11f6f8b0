/*
 * Carries out the File menu's commands for set-up files and exports. Commands that replace the
 * data set first pass saveChangesFirst, which may run a whole save, and stop if it returns false.
 * The file work itself is done by functions of the shell core; the methods here choose the path,
 * show a returned error in a box, and after a success update the caption, the recent files or the
 * status bar. Views learn of a replaced data set through the dataSetChanged signal, emitted once
 * the new data is in place.
 */
#include "frmMDIMain.h"

#include "FrameDialogs.h"
#include "FrameSignals.h"
#include "FrameStatusBar.h"

#include "base/ProgramFolder.h"
#include "link/Prompter.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/FileError.h"
#include "shell/core/RecentPlaces.h"
#include "shell/core/SetupFileCommands.h"
#include "shell/core/ShiftExport.h"
#include "shell/core/TrendExport.h"
#include "shell/core/TrendHistory.h"
#include "shell/core/TrendWindow.h"

#include <QDateTime>
#include <QFileInfo>

void frmMDIMain::showFileError(const std::string& what, const kolven::FileError& error)
{
    m_prompter->ask("KOLVEN", what + "\r\n\r\n" + kolven::describeFileError(error), kolven::Buttons::Ok,
                    kolven::Icon::Exclamation);
}

// The question before New, Open and Exit. Yes saves first, and a save that did
// not happen (it failed, its dialog was cancelled, or the upload before it did
// not complete) answers as Cancel: the edits are never dropped unsaved.
bool frmMDIMain::saveChangesFirst()
{
    const auto answer = kolven::QuerySaveChanges(*m_prompter);
    if (answer == kolven::SaveChangesAnswer::Cancel)
        return false;
    if (answer == kolven::SaveChangesAnswer::Yes)
        return FileSave();
    // Any answer other than Cancel or Yes lets the command go on without saving.
    return true;
}

// Form_Load also calls this at start, so it has to work before FormLoaded is set.
void frmMDIMain::mnuFileNew_Click()
{
    if (!saveChangesFirst())
        return;
    setCaption(kolven::NewDataSet());
    emit kolven::FrameSignals::instance().dataSetChanged();
}

void frmMDIMain::mnuFileOpen_Click()
{
    // Goes round again only when openChosenFile returns true. If the user turns down the first
    // file chosen and the second one loads, the question and the dialog each come twice, and then
    // the loop ends.
    for (;;) {
        if (!saveChangesFirst())
            return;

        const QString path = CommonDialog1->openFileName(this, QString::fromStdString(gFileNamePath),
                                                         QString::fromLatin1(kolven::setup_text::kFileFilter));
        if (path.isEmpty() || !openChosenFile(path))
            return;
    }
}

// False does not mean failure: it also covers a file that was loaded and one that was abandoned.
// The method does not ask about unsaved changes, so callers must have done that first.
bool frmMDIMain::openChosenFile(const QString& path)
{
    const auto result = kolven::openSetupFile(path.toStdString(), *m_prompter, nowText());
    switch (result.outcome) {
    case kolven::OpenOutcome::Loaded:
        setCaption(result.caption);
        // Only a file that was really loaded enters the recent list; a failed or abandoned one
        // leaves list and caption as they were.
        kolven::recentPlaces().addRecentFile(path.toStdString());
        updateRecentFiles();
        emit kolven::FrameSignals::instance().dataSetChanged();
        return false;
    case kolven::OpenOutcome::ChooseAnother:
        return true;
    case kolven::OpenOutcome::Abandoned:
        return false;
    case kolven::OpenOutcome::Failed:
        // A failure that brings no error object ends without a box from here.
        if (result.error)
            showFileError("The set-up file could not be opened.", *result.error);
        return false;
    }
    return false;
}

void frmMDIMain::updateRecentFiles()
{
    const auto& files = kolven::recentPlaces().recentFiles();
    for (std::size_t i = 0; i < mnuFileRecent.size(); ++i) {
        QAction* entry = mnuFileRecent[i];
        // The menu has a fixed set of four actions, so those without a file are hidden, and files
        // beyond the fourth are not shown.
        if (i >= files.size()) {
            entry->setVisible(false);
            continue;
        }
        const QString path = QString::fromStdString(files[i]);
        QString name = QFileInfo(path).fileName();
        // A single & in a menu text marks the shortcut letter, so one in the file name is doubled.
        // As the second entry, "a&b.sdt" becomes "&2 a&&b.sdt", shown as "2 a&b.sdt" with the 2 as
        // its key.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setStatusTip(path);
        entry->setToolTip(path);
        // The text holds only the file name, so the full path travels in the action's data, where
        // openRecentFile reads it.
        entry->setData(path);
        entry->setVisible(true);
    }
    m_recentSeparator->setVisible(!files.empty());
}

void frmMDIMain::openRecentFile(std::size_t index)
{
    // Read before the question, because a save made there calls updateRecentFiles, after which the
    // same index may stand for another file.
    const QString path = mnuFileRecent[index]->data().toString();
    if (path.isEmpty() || !saveChangesFirst())
        return;
    // Checked after the question, just before opening. A missing file leaves the present data set
    // loaded.
    if (!QFileInfo::exists(path)) {
        m_prompter->ask("KOLVEN",
                        path.toStdString() + "\r\n\r\nThis set-up file is no longer there; it is taken off the list.",
                        kolven::Buttons::Ok, kolven::Icon::Exclamation);
        kolven::recentPlaces().removeRecentFile(path.toStdString());
        updateRecentFiles();
        return;
    }
    // A file of another version whose question is answered No: the Open dialog, as Open would.
    if (openChosenFile(path))
        mnuFileOpen_Click();
}

QString frmMDIMain::startFolder(kolven::FileKind kind) const
{
    const std::string& remembered = kolven::recentPlaces().folder(kind);
    // A remembered folder that has since been removed or is out of reach is passed over, and the
    // program's own folder serves instead.
    if (!remembered.empty() && QFileInfo(QString::fromStdString(remembered)).isDir())
        return QString::fromStdString(remembered);
    const QString folder = QString::fromStdString(kolven::programFolder());
    // The program files delivered with the program, the demo among them, live in Programs/.
    if (kind == kolven::FileKind::ProgramFile && QFileInfo(folder + QStringLiteral("/Programs")).isDir())
        return folder + QStringLiteral("/Programs");
    return folder;
}

void frmMDIMain::mnuFileSave_Click()
{
    FileSave();
}

void frmMDIMain::mnuFileSaveAs_Click()
{
    FileSaveAs();
}

bool frmMDIMain::FileSave()
{
    // Comes before the upload offer because FileSaveAs makes that offer itself; the user would
    // otherwise be asked twice.
    if (gNewFile)
        return FileSaveAs();
    // A file made of an upload that stopped half way would hold zeros and stale values.
    if (!uploadFirstIfOnline(kolven::kSelectAllForSave))
        return false;
    const auto result = kolven::saveDataSet();
    if (result.error) {
        showFileError("The set-up file could not be saved.", *result.error);
        return false;
    }
    setCaption(result.caption);
    kolven::recentPlaces().addRecentFile(gFileNamePath);
    updateRecentFiles();
    sayFileSaved();
    return true;
}

// Takes the name from gFileNameTitle, so it is called only after the save has succeeded.
void frmMDIMain::sayFileSaved()
{
    frameStatusBar()->sayDone(QStringLiteral("Data set saved to %1").arg(QString::fromStdString(gFileNameTitle)));
}

bool frmMDIMain::FileSaveAs()
{
    // Start in the folder of the current file, with no name chosen.
    const QString folder = QFileInfo(QString::fromStdString(gFileNamePath)).absolutePath() + QLatin1Char('/');
    const QString path =
        CommonDialog1->saveFileName(this, folder, QString::fromLatin1(kolven::setup_text::kFileFilter));
    if (path.isEmpty())
        return false;
    // Offered only once a path is chosen, so a cancelled dialog costs no upload.
    if (!uploadFirstIfOnline(kolven::kSelectAllForSave))
        return false;
    const auto result = kolven::saveDataSetAs(path.toStdString());
    if (result.error) {
        showFileError("The set-up file could not be saved.", *result.error);
        return false;
    }
    setCaption(result.caption);
    kolven::recentPlaces().addRecentFile(path.toStdString());
    updateRecentFiles();
    sayFileSaved();
    return true;
}

void frmMDIMain::mnuFileExport_Click()
{
    // Unlike in FileSaveAs, the upload comes before the dialog, so cancelling the dialog
    // afterwards does not undo it.
    if (!uploadFirstIfOnline(kolven::kSelectShiftForExport))
        return;
    const QString start = gFileExportPath.empty() ? startFolder(kolven::FileKind::Export) + QLatin1Char('/')
                                                  : QString::fromStdString(gFileExportPath);
    const QString path = CommonDialog1->saveFileName(this, start, QString::fromLatin1(kolven::kExportFileFilter),
                                                     QStringLiteral("Export Shift Data"));
    if (path.isEmpty())
        return;
    // Kept before the file is written, so the next export suggests this path even if writing fails
    // now.
    gFileExportPath = path.toStdString();
    kolven::recentPlaces().rememberFolderOf(kolven::FileKind::Export, gFileExportPath);
    if (const auto error = kolven::writeShiftExport(gFileExportPath, gDataSet, gFileNameTitle, gUploadNOW)) {
        showFileError("The shift data could not be exported.", *error);
        return;
    }
    frameStatusBar()->sayDone(QStringLiteral("Shift data exported to %1").arg(QFileInfo(path).fileName()));
}

void frmMDIMain::mnuFileExportTrend_Click()
{
    // Read once, so that both ends of the window and the clock offset below belong to the same
    // moment. The stretch stays fixed however long the dialog is open.
    const kolven::TimePoint now = kolven::trendClock().now();
    const kolven::TimePoint from = kolven::gTrendWindow.from(now);
    const kolven::TimePoint to = kolven::gTrendWindow.to(now);
    // The trend clock need not count from the calendar's epoch, so its distance from wall time is
    // measured now. With wall time at 1,000,000 ms and the trend clock at 40,000 ms the offset is
    // 960,000, and a sample at 25,000 ms becomes 985,000, which is 15 s ago.
    const qint64 offsetMs = QDateTime::currentMSecsSinceEpoch() -
                            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    auto wall = [offsetMs](kolven::TimePoint t) {
        return QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() + offsetMs);
    };
    // The exports share their folder.
    const QString name = startFolder(kolven::FileKind::Export) + QStringLiteral("/Trend ") +
                         wall(to).toString(QStringLiteral("yyyy-MM-dd HHmm")) + QStringLiteral(".csv");
    // The suggested name gives the window's end as hours and minutes without a colon, 1407 for
    // 14:07, since Windows allows no colon in file names.
    const QString path = CommonDialog1->saveFileName(this, name, QString::fromLatin1(kolven::kTrendFileFilter),
                                                     QStringLiteral("Export Trend"));
    if (path.isEmpty())
        return;
    kolven::recentPlaces().rememberFolderOf(kolven::FileKind::Export, path.toStdString());
    const auto timeText = [&wall](kolven::TimePoint t) {
        return wall(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    };
    // A result that tests true is an error, so the success message below is reached only when the
    // file was written.
    if (const auto error = kolven::writeTrendCsv(path.toStdString(), kolven::gTrendHistory, from, to, timeText)) {
        showFileError("The trend could not be exported.", *error);
        return;
    }
    frameStatusBar()->sayDone(QStringLiteral("Trend exported to %1").arg(QFileInfo(path).fileName()));
}
