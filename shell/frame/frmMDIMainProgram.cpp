#include "frmMDIMain.h"

#include "FrameDialogs.h"
#include "FrameStatusBar.h"
#include "frmDownloadProg.h"

#include "link/ProgramDownload.h"
#include "link/ProgramImage.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/BoardIdentText.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/FileError.h"
#include "shell/core/LinkJobs.h"
#include "shell/core/ProgramBackup.h"
#include "shell/core/ProgramJournal.h"
#include "shell/core/RecentPlaces.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

constexpr const char* kProgramFilter = "Vantor Files(*.qpx)|*.qpx|";
constexpr const char* kDownloadTitle = "Program Download";
constexpr const char* kUploadTitle = "Upload Program";
constexpr const char* kBackupTitle = "Program Backup";

} // namespace

void frmMDIMain::mnuFileDownloadProgram_Click()
{
    SelectProgramFile(kDownloadProgramMode);
}

void frmMDIMain::SelectProgramFile(int mode)
{
    if (!gRSComm)
        return;
    if (mode == kDownloadProgramMode && !gRSComm->OnlineMode) {
        if (!kolven::askSwitchToOnline(*m_prompter))
            return;
        mnuViewOnline_Click();
    }
    const QString start = gProgramFilePath.empty() ? startFolder(kolven::FileKind::ProgramFile) + QLatin1Char('/')
                                                   : QString::fromStdString(gProgramFilePath);
    const QString path = CommonDialog1->openFileName(this, start, QString::fromLatin1(kProgramFilter));
    if (path.isEmpty()) {
        // The fault codes and the board's own ident need no program file.
        if (mode == kTargetBoardMode && m_targetBoard)
            m_targetBoard(this, std::string(), *m_prompter);
        return;
    }
    gProgramFilePath = path.toStdString();
    kolven::recentPlaces().rememberFolderOf(kolven::FileKind::ProgramFile, gProgramFilePath);
    QPointer<frmMDIMain> self(this);
    kolven::postLinkJob(
        *gRSComm, [file = gProgramFilePath](RSComm& link) { link.DownloadFile(file); },
        [self, mode, path] {
            if (self)
                self->programFileChecked(mode, path);
        });
}

void frmMDIMain::programFileChecked(int mode, const QString& path)
{
    if (!gRSComm || !gRSComm->ValidProgram())
        return;
    if (mode == kDownloadProgramMode)
        DownloadProgram(path);
    else if (m_targetBoard)
        m_targetBoard(this, gProgramFilePath, *m_prompter);
}

void frmMDIMain::DownloadProgram(const QString& path)
{
    // A file the download would refuse is refused before anybody is asked to stop the machine.
    const kolven::ProgramImage image = kolven::readProgramImage(gRSComm->programFiles());
    if (image.refused) {
        m_prompter->ask(image.title, image.text, kolven::Buttons::Ok, image.icon);
        return;
    }
    if (!offerProgramBackup())
        return;
    // The upload chose program files of its own; the download's are chosen again.
    gRSComm->DownloadFile(path.toStdString());
    if (!gRSComm->ValidProgram())
        return;
    const std::string question = "You are about to download \"" + QFileInfo(path).fileName().toStdString() +
                                 "\" to the K6290.\r\n\r\nDo you wish to continue?";
    if (m_prompter->askDefaultNo(kDownloadTitle, question, kolven::Buttons::YesNo, kolven::Icon::Question) !=
        kolven::Answer::Yes)
        return;
    bool completed = false;
    tmrBackgroungUpdate->stop();
    {
        frmDownloadProg progress(*gRSComm, *m_clock, this);
        progress.setCompletionBox(false);
        progress.exec();
        completed = progress.downloadCompleted();
        if (const auto* download = dynamic_cast<const kolven::ProgramDownload*>(progress.transfer()))
            journalProgramDownload(*download);
    }
    tmrBackgroungUpdate->start();
    ApplyOnlineMode();
    if (completed)
        frameStatusBar()->sayDone(QStringLiteral("Program %1 downloaded to the board").arg(QFileInfo(path).fileName()));
}

void frmMDIMain::journalProgramDownload(const kolven::ProgramDownload& download)
{
    if (!kolven::journalsProgramDownload(download.outcome()))
        return;
    // The download itself read the ident before; after a completed one it is read back as a link job.
    const std::string before = download.boardIdentBefore();
    if (download.outcome() != kolven::ProgramDownload::Outcome::Completed) {
        kolven::journalProgramDownload(*gRSComm, before, false, {});
        return;
    }
    auto after = std::make_shared<std::string>();
    kolven::postLinkJob(
        *gRSComm, [after](RSComm& link) { *after = kolven::readBoardIdentText(link); },
        [before, after] {
            if (gRSComm)
                kolven::journalProgramDownload(*gRSComm, before, true, *after);
        });
}

void frmMDIMain::mnuFileUploadProgram_Click()
{
    if (!gRSComm)
        return;
    if (!gRSComm->OnlineMode) {
        if (!kolven::askSwitchToOnline(*m_prompter))
            return;
        mnuViewOnline_Click();
    }
    UploadProgram();
}

bool frmMDIMain::offerProgramBackup()
{
    const std::string question = "The download replaces the program now in the K6290.\r\n\r\n"
                                 "Save a copy of it to program files first?";
    if (m_prompter->ask(kBackupTitle, question, kolven::Buttons::YesNo, kolven::Icon::Question) != kolven::Answer::Yes)
        return true;
    // Without the copy asked for, the old program would be lost.
    return UploadProgram();
}

bool frmMDIMain::UploadProgram()
{
    const QString folder = gProgramFilePath.empty()
                               ? startFolder(kolven::FileKind::ProgramFile)
                               : QFileInfo(QString::fromStdString(gProgramFilePath)).absolutePath();
    const QString path =
        CommonDialog1->saveFileName(this, folder + QStringLiteral("/BACKUP.qpx"), QString::fromLatin1(kProgramFilter),
                                    QString::fromLatin1(kUploadTitle));
    if (path.isEmpty())
        return false;
    kolven::recentPlaces().rememberFolderOf(kolven::FileKind::ProgramFile, path.toStdString());
    if (const auto error = kolven::prepareProgramBackup(path.toStdString())) {
        showFileError("The program file could not be written.", *error);
        return false;
    }
    gRSComm->UploadFile(path.toStdString());
    gRSComm->InUploadMode = true;
    tmrBackgroungUpdate->stop();
    bool written = false;
    {
        frmDownloadProg progress(*gRSComm, *m_clock, this);
        progress.SetTransferMode(1);
        progress.setCompletionBox(false);
        progress.exec();
        written = progress.uploadCompleted();
    }
    tmrBackgroungUpdate->start();
    ApplyOnlineMode();
    if (written)
        frameStatusBar()->sayDone(QStringLiteral("Board's program uploaded to %1").arg(QFileInfo(path).fileName()));
    return written;
}
