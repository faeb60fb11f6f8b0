#pragma once

#include "FrameServices.h"
#include "ToolbarIconEngine.h"
#include "ViewTable.h"

#include "shell/core/ConnectionState.h"
#include "shell/core/DeviceWatch.h"
#include "shell/core/StatusPoll.h"
#include "shell/core/TrendSampler.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class QAction;
class QCloseEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QtCompletionQueue;
class RSComm;
class frmAbout;

namespace kolven {
enum class FileKind;
class FrameDialogs;
class FrameStatusBar;
class HelpWindow;
struct SystemError;
using FileError = SystemError;
class ChangeJournal;
class GuiPrompter;
class JournalRecorder;
class ProgramDownload;
class Prompter;
class QueuedPrompter;
class ReportCommands;
class StatusPanel;
class SystemClock;
class ThreadLinkRunner;
} // namespace kolven

// The main window: menus, toolbar, status bar and one child view at a time.
// Creating it starts the program (link object, data sets, first view, status
// timer); closing it asks about unsaved changes and shuts the program down.
class frmMDIMain : public QMainWindow {
    Q_OBJECT
public:
    frmMDIMain(kolven::ViewTable views, kolven::FrameServices services, QWidget* parent = nullptr);
    ~frmMDIMain() override;

    // A command of the menus or the toolbar with an action of its own. The
    // window makes each into the QAction `action` named `name`; choosing it
    // runs `click`, or `toggle` with the new check state.
    enum CommandFlag : unsigned { Checkable = 1, StartsChecked = 2, StartsDisabled = 4 };
    struct Command {
        const char* name;
        const char* text;
        const char* keys; // the shortcut in portable text ("Ctrl+N"), empty for none
        unsigned flags;
        QAction* frmMDIMain::*action;
        void (frmMDIMain::*click)() = nullptr;
        void (frmMDIMain::*toggle)(bool checked) = nullptr;
        const char* tip = ""; // the tool tip, empty for the text's
        std::optional<kolven::ToolbarIconEngine::Glyph> glyph = {};
    };
    // In the order they are created; the transfer and window entries are not here.
    static std::span<const Command> commands();

    // Shows child view `index` (0..3) and closes the one shown before; nothing
    // happens when that view is already shown.
    void ShowView(int index);
    int currentView() const { return CurrentView; }
    // The child view now shown.
    QWidget* currentViewWidget() const;

    // The status bar; its sayBriefly() and sayDone() tell of a success.
    kolven::FrameStatusBar* frameStatusBar() const;
    // Status bar panel 1..4 ("STATUS", "MODE", "DATE", "TIME").
    kolven::StatusPanel* statusPanel(int index) const;
    QTimer* backgroundTimer() const { return tmrBackgroungUpdate; }
    // The help file the Help Topics command opens (its HTML form beside it).
    const QString& helpFile() const { return m_helpFile; }

    // Help: the folder of the help pages, the help window (null until first shown),
    // and the page F1 opens for a widget: the page its window names (the property
    // "helpPage", else the dialog's entry in the frame's table), the shown view's
    // page for the frame itself; empty for a widget of another window.
    QString helpFolder() const;
    kolven::HelpWindow* helpWindow() const;
    QString helpPageFor(const QWidget* widget) const;
    // Opens the help window at `page` of the help folder, over a modal dialog when one is open.
    void showHelpPage(const QString& page);

public slots:
    // Menu and toolbar commands.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileExport_Click();
    void mnuFileCompareBoard_Click();
    void mnuViewEventLog_Click();
    // Writes the trend's shown stretch as CSV to a file the user names.
    void mnuFileExportTrend_Click();
    void mnuFileUploadData_Click(int index);
    void mnuFileDownloadData_Click(int index);
    void mnuFileDownloadProgram_Click();
    void mnuFileUploadProgram_Click();
    void mnuFileExit_Click();
    void mnuEditOfflineEditing_Click();
    void mnuEditCommPort_Click();
    void mnuEditPasscode_Click();
    void mnuViewOnline_Click();
    void mnuViewOffline_Click();
    void mnuViewTargetBoardStatus_Click();
    void mnuHelpHelpTopics_Click();
    void mnuHelpAbout_Click();
    // The report's commands (frmMDIMainPrint.cpp).
    void mnuFilePrintSetup_Click();
    void mnuFilePrint_Click();
    void mnuFilePrintPreview_Click();

    // One tick of the status poll: status panel 1 and gSystemMessage.
    void tmrBackgroungUpdate_Timer();

public:
    // What the mode panel shows of the link.
    kolven::LinkStatus linkStatus() const { return m_connection.status(); }
    // Looks once whether the port's device has come back after a fault, and if
    // so goes on line again (as the device timer does every second).
    void watchDevice();
    QTimer* deviceTimer() const { return m_deviceTimer; }
    // One step of the trend's own sampler, as its timer runs it every second.
    void sampleTrend();
    QTimer* trendTimer() const { return m_trendTimer; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    QAction* makeAction(const Command& command);
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void installHelpKeys();
    void reclaimHelpWindow();
    void Form_Load();

    void ApplyOnlineModeHandler();
    void onlineModeFollowed(bool online, std::optional<std::int16_t> spindles);
    void programFileChecked(int mode, const QString& path);
    void sbrMain_PanelClick(int index);
    void OfflineEditingSwitch(bool on);
    void updateDateTime();
    void showLinkStatus(kolven::LinkStatus status);
    void followDeviceWatch();
    void setCaption(const std::string& caption);
    void openJournal();
    // The journal's line of a program download from the window.
    void journalProgramDownload(const kolven::ProgramDownload& download);

    // True when the transfer ran to its end.
    bool UploadCommand(int selection);
    void DownloadCommand(int selection);
    // Reads the board's values of the elements a download of `selection` writes,
    // shows them beside the data set's and asks the download's question with the
    // number that differ; true on Yes.
    bool confirmDownloadAfterCompare(int selection);
    void tbrUpload_Click();
    void tbrDownload_Click();
    bool TransferData(int kind);
    // Offers the upload before Save and Export when on line; false when one was
    // asked for and did not complete (its own box has said why).
    bool uploadFirstIfOnline(int selection);
    // Save and Save As; true when the file was written.
    bool FileSave();
    bool FileSaveAs();
    void sayFileSaved();
    // QuerySaveChanges before New, Open and Exit; true when the command may go on.
    bool saveChangesFirst();
    // The File menu's recent set-up files, and opening entry `index` of them.
    void updateRecentFiles();
    void openRecentFile(std::size_t index);
    // Opens the set-up file at `path` as Open does after its dialog; false when the
    // user is to choose another file.
    bool openChosenFile(const QString& path);
    // Where the file dialog of a kind of file starts: the folder used last for it.
    QString startFolder(kolven::FileKind kind) const;
    void showFileError(const std::string& what, const kolven::FileError& error);
    std::string nowText() const;

    // Chooses a controller program: for a download (mode 0) or for the Target Board Interface (mode 1).
    static constexpr int kDownloadProgramMode = 0;
    static constexpr int kTargetBoardMode = 1;
    void SelectProgramFile(int mode);
    void DownloadProgram(const QString& path);
    // Uploads the board's program into program files the user chooses; true when they were written.
    bool UploadProgram();
    // Before a download: offers to keep the board's program first; false when the download must not go on.
    bool offerProgramBackup();

    bool shutDown();
    void closeCurrentView();
    void releaseLink();
    // Takes the link thread down (a box it waits for is answered Cancel) and runs
    // every link job on the window's thread from then on.
    void stopLinkThread();
    void cancelSilentWait();
    void connectReportCommands(kolven::ReportCommands* report);
    void connectTargetBoard(std::function<void(QWidget*, const std::string&, kolven::Prompter&)> open);

    // Services.
    std::unique_ptr<kolven::SerialPort> m_systemPort;
    kolven::SerialPort* MSComm1 = nullptr;
    std::unique_ptr<kolven::GuiPrompter> m_guiPrompter;
    kolven::Prompter* m_prompter = nullptr;
    std::unique_ptr<kolven::SystemClock> m_systemClock;
    kolven::Clock* m_clock = nullptr;
    std::unique_ptr<kolven::FrameDialogs> m_qtDialogs;
    kolven::FrameDialogs* CommonDialog1 = nullptr;
    std::function<bool(const QUrl&)> m_openUrl;
    // With a link thread: completions and the link's boxes come back to the window's
    // thread; the runner goes before the link, the link before its prompter.
    bool m_linkThread = false;
    std::unique_ptr<QtCompletionQueue> m_completions;
    std::unique_ptr<kolven::QueuedPrompter> m_linkPrompter;
    std::unique_ptr<RSComm> m_link;
    std::unique_ptr<kolven::ChangeJournal> m_journal;
    std::unique_ptr<kolven::JournalRecorder> m_journalRecorder;
    std::unique_ptr<kolven::ThreadLinkRunner> m_runner;
    kolven::ReportCommands* m_report = nullptr;
    std::function<void(QWidget*, const std::string&, kolven::Prompter&)> m_targetBoard;

    // Frame state.
    kolven::ViewTable ViewForms;
    int CurrentView = 0;
    bool FormLoaded = false;
    bool m_applyingMode = false;
    bool m_shutDown = false;
    QString m_helpFile;
    kolven::StatusPoll m_statusPoll;
    kolven::ConnectionState m_connection;
    kolven::DeviceWatch m_deviceWatch;
    bool m_deviceBack = false;    // the device came back; going on line waits for the link and dialogs
    bool m_deviceSettled = false; // ... and has been there for a whole tick of the watch
    bool m_reconnecting = false;  // the mode being applied is a reconnect
    kolven::TrendSampler m_trendSampler;

    QMdiArea* m_mdiArea = nullptr;
    QPointer<QMdiSubWindow> m_viewWindow;
    QPointer<frmAbout> m_about;
    QPointer<kolven::HelpWindow> m_helpWindow;
    std::unique_ptr<QObject> m_helpKeys; // F1 anywhere in the program's windows
    QTimer* tmrBackgroungUpdate = nullptr;
    QTimer* m_dateTimeTimer = nullptr;
    QTimer* m_applyRetry = nullptr;  // applies the mode once the link call in progress has returned
    QTimer* m_deviceTimer = nullptr; // looks for the port's device while off line after a fault
    QTimer* m_trendTimer = nullptr;  // the trend's sampler, for when the Main Display does not read
    std::array<kolven::StatusPanel*, 4> sbrMain{};

    // Menus.
    QMenu* mnuFile = nullptr;
    QMenu* mnuFileUpload = nullptr;
    QMenu* mnuFileDownload = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuWindow = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuFileExport = nullptr;
    QAction* mnuFileExportTrend = nullptr;
    std::array<QAction*, 5> mnuFileUploadData{}; // entries 0, 1 and 4; 3 is a separator
    QAction* mnuFileDownloadProgram = nullptr;
    QAction* mnuFileUploadProgram = nullptr;
    std::array<QAction*, 5> mnuFileDownloadData{}; // entries 0, 1 and 4
    QAction* mnuFilePrintSetup = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFilePrintPreview = nullptr;
    std::array<QAction*, 4> mnuFileRecent{};
    QAction* m_recentSeparator = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuEditOfflineEditing = nullptr;
    QAction* mnuEditCommPort = nullptr;
    QAction* mnuEditPasscode = nullptr;
    QAction* mnuViewOnline = nullptr;
    QAction* mnuViewOffline = nullptr;
    QAction* mnuViewTargetBoardStatus = nullptr;
    std::array<QAction*, 4> mnuWindowForm{};
    QAction* mnuHelpHelpTopics = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // Toolbar.
    QToolBar* Toolbar1 = nullptr;
    QAction* tbrOfflineEdit = nullptr;
    QAction* tbrUpload = nullptr;
    QAction* tbrDownload = nullptr;
    QToolButton* m_uploadButton = nullptr;
    QToolButton* m_downloadButton = nullptr;
};
