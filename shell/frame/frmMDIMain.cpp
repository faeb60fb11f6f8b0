#include "frmMDIMain.h"

#include "FrameDialogs.h"
#include "FrameSignals.h"
#include "GuiPrompter.h"
#include "OnlineLink.h"
#include "StatusPanel.h"
#include "ToolbarIconEngine.h"
#include "frmAbout.h"
#include "frmProcessing.h"
#include "modUtility.h"

#include "link/Clock.h"
#include "link/ProgramFolder.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/FileError.h"
#include "shell/core/SetupFileCommands.h"
#include "shell/core/ShiftExport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using kolven::ToolbarIconEngine;
using Glyph = kolven::ToolbarIconEngine::Glyph;

namespace {

constexpr int kStatusInterval = 500;
constexpr int kApplyRetryInterval = 50;
constexpr const char* kOffline = "OFFLINE";
constexpr const char* kOnline = "ONLINE";

// The entries of the transfer menus by selection index; index 2 has no entry
// and index 3 is the separator.
struct TransferEntry {
    int selection;
    const char* caption;
};
constexpr TransferEntry kTransferEntries[] = {{0, "Set-up Data"}, {1, "Shift Data"}, {4, "All"}};

QAction* makeAction(QObject* parent, const char* name, const QString& text, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

} // namespace

frmMDIMain::frmMDIMain(kolven::ViewTable views, kolven::FrameServices services, QWidget* parent)
    : QMainWindow(parent), MSComm1(std::move(services.port)), ViewForms(std::move(views))
{
    setObjectName(QStringLiteral("frmMDIMain"));
    Q_ASSERT(MSComm1);

    if (services.prompter) {
        m_prompter = services.prompter;
    } else {
        m_guiPrompter = std::make_unique<kolven::GuiPrompter>(this);
        m_prompter = m_guiPrompter.get();
    }
    if (services.clock) {
        m_clock = services.clock;
    } else {
        m_systemClock = std::make_unique<kolven::SystemClock>();
        m_clock = m_systemClock.get();
    }
    if (services.dialogs) {
        CommonDialog1 = services.dialogs;
    } else {
        m_qtDialogs = std::make_unique<kolven::QtFrameDialogs>();
        CommonDialog1 = m_qtDialogs.get();
    }
    m_openUrl = services.openUrl
                    ? std::move(services.openUrl)
                    : std::function<bool(const QUrl&)>([](const QUrl& url) { return QDesktopServices::openUrl(url); });

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);

    createActions();
    createMenus();
    createToolBars();
    createStatusBar();

    tmrBackgroungUpdate = new QTimer(this);
    tmrBackgroungUpdate->setObjectName(QStringLiteral("tmrBackgroungUpdate"));
    tmrBackgroungUpdate->setInterval(kStatusInterval);
    connect(tmrBackgroungUpdate, &QTimer::timeout, this, &frmMDIMain::tmrBackgroungUpdate_Timer);

    m_applyRetry = new QTimer(this);
    m_applyRetry->setSingleShot(true);
    m_applyRetry->setInterval(kApplyRetryInterval);
    connect(m_applyRetry, &QTimer::timeout, this, &frmMDIMain::ApplyOnlineModeHandler);

    Form_Load();

    tmrBackgroungUpdate->start();
    resize(1000, 720);
}

frmMDIMain::~frmMDIMain()
{
    if (!m_shutDown) {
        tmrBackgroungUpdate->stop();
        if (m_link)
            m_link->CloseRSComm();
        closeCurrentView();
        releaseLink();
    }
}

void frmMDIMain::Form_Load()
{
    m_helpFile = QString::fromStdString(kolven::programFolder()) + QStringLiteral("/Help/KOLVEN.hlp");

    gCommObj = MSComm1.get();
    m_link = std::make_unique<RSComm>(*m_prompter, *m_clock);
    gRSComm = m_link.get();
    setApplyOnlineModeHandler([this] { ApplyOnlineModeHandler(); });

    gFileNameCaption = kolven::setup_text::kUnnamed;
    setCaption(kolven::frameCaption(gFileNameCaption));

    ShowView(0);
    InitializeDataSets();

    gPrintSetupParams = true;
    gPrintShiftData = true;
    gFileNamePath = kolven::programFolder() + "/*.sdt";

    mnuFileNew_Click();
    FormLoaded = true;
}

// ---------------------------------------------------------------------------
// Layout

void frmMDIMain::createActions()
{
    mnuFileNew = makeAction(this, "mnuFileNew", tr("&New..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileNew->setToolTip(tr("New..."));
    mnuFileNew->setIcon(ToolbarIconEngine::icon(Glyph::New));
    connect(mnuFileNew, &QAction::triggered, this, &frmMDIMain::mnuFileNew_Click);

    mnuFileOpen = makeAction(this, "mnuFileOpen", tr("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileOpen->setToolTip(tr("Open..."));
    mnuFileOpen->setIcon(ToolbarIconEngine::icon(Glyph::Open));
    connect(mnuFileOpen, &QAction::triggered, this, &frmMDIMain::mnuFileOpen_Click);

    mnuFileSave = makeAction(this, "mnuFileSave", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSave->setToolTip(tr("Save"));
    mnuFileSave->setIcon(ToolbarIconEngine::icon(Glyph::Save));
    connect(mnuFileSave, &QAction::triggered, this, &frmMDIMain::mnuFileSave_Click);

    mnuFileSaveAs = makeAction(this, "mnuFileSaveAs", tr("Save &As..."));
    connect(mnuFileSaveAs, &QAction::triggered, this, &frmMDIMain::mnuFileSaveAs_Click);

    mnuFileExport = makeAction(this, "mnuFileExport", tr("Export Shift Data..."), QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(mnuFileExport, &QAction::triggered, this, &frmMDIMain::mnuFileExport_Click);

    for (const auto& entry : kTransferEntries) {
        auto* up = makeAction(this, "mnuFileUploadData", tr(entry.caption));
        up->setData(entry.selection);
        connect(up, &QAction::triggered, this, [this, s = entry.selection] { mnuFileUploadData_Click(s); });
        mnuFileUploadData[static_cast<std::size_t>(entry.selection)] = up;
        auto* down = makeAction(this, "mnuFileDownloadData", tr(entry.caption));
        down->setData(entry.selection);
        connect(down, &QAction::triggered, this, [this, s = entry.selection] { mnuFileDownloadData_Click(s); });
        mnuFileDownloadData[static_cast<std::size_t>(entry.selection)] = down;
    }

    // Commands whose windows are not part of this program yet stay disabled.
    mnuFileDownloadProgram = makeAction(this, "mnuFileDownloadProgram", tr("&Download Program"));
    mnuFileDownloadProgram->setEnabled(false);
    mnuFilePrintSetup = makeAction(this, "mnuFilePrintSetup", tr("&Report Setup"));
    mnuFilePrintSetup->setEnabled(false);
    mnuFilePrint = makeAction(this, "mnuFilePrint", tr("&Print Report..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFilePrint->setToolTip(tr("Print"));
    mnuFilePrint->setIcon(ToolbarIconEngine::icon(Glyph::Print));
    mnuFilePrint->setEnabled(false);

    mnuFileExit = makeAction(this, "mnuFileExit", tr("E&xit"));
    connect(mnuFileExit, &QAction::triggered, this, &frmMDIMain::mnuFileExit_Click);

    mnuEditOfflineEditing =
        makeAction(this, "mnuEditOfflineEditing", tr("Enable &Offline Editing"), QKeySequence(Qt::Key_F2));
    mnuEditOfflineEditing->setCheckable(true);
    connect(mnuEditOfflineEditing, &QAction::triggered, this, [this](bool checked) { OfflineEditingSwitch(checked); });

    mnuEditCommPort = makeAction(this, "mnuEditCommPort", tr("Co&mm Port"), QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuEditCommPort->setEnabled(false);

    mnuEditPasscode = makeAction(this, "mnuEditPasscode", tr("Set-up Passcode"));
    mnuEditPasscode->setEnabled(false);
    connect(mnuEditPasscode, &QAction::triggered, this, &frmMDIMain::mnuEditPasscode_Click);

    mnuViewOnline = makeAction(this, "mnuViewOnline", tr("O&nline Data"), QKeySequence(Qt::Key_F3));
    mnuViewOnline->setCheckable(true);
    connect(mnuViewOnline, &QAction::triggered, this, &frmMDIMain::mnuViewOnline_Click);
    mnuViewOffline = makeAction(this, "mnuViewOffline", tr("O&ffline Data"));
    mnuViewOffline->setCheckable(true);
    mnuViewOffline->setChecked(true);
    connect(mnuViewOffline, &QAction::triggered, this, &frmMDIMain::mnuViewOffline_Click);

    mnuViewTargetBoardStatus =
        makeAction(this, "mnuViewTargetBoardStatus", tr("&Target Board Interface"), QKeySequence(Qt::Key_F5));
    mnuViewTargetBoardStatus->setToolTip(tr("Target Board Interface"));
    mnuViewTargetBoardStatus->setIcon(ToolbarIconEngine::icon(Glyph::TargetBoard));
    mnuViewTargetBoardStatus->setEnabled(false);

    for (int i = 0; i < static_cast<int>(mnuWindowForm.size()); ++i) {
        auto* action =
            makeAction(this, "mnuWindowForm",
                       QStringLiteral("&%1 %2").arg(i + 1).arg(ViewForms[static_cast<std::size_t>(i)].caption));
        action->setCheckable(true);
        action->setData(i);
        connect(action, &QAction::triggered, this, [this, i] {
            ShowView(i);
            // Choosing the entry already checked toggled its mark off; put it back.
            for (std::size_t j = 0; j < mnuWindowForm.size(); ++j)
                mnuWindowForm[j]->setChecked(static_cast<int>(j) == CurrentView);
        });
        mnuWindowForm[static_cast<std::size_t>(i)] = action;
    }

    mnuHelpHelpTopics = makeAction(this, "mnuHelpHelpTopics", tr("&Help Topics"), QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(mnuHelpHelpTopics, &QAction::triggered, this, &frmMDIMain::mnuHelpHelpTopics_Click);
    mnuHelpAbout = makeAction(this, "mnuHelpAbout", tr("&About KOLVEN"));
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMDIMain::mnuHelpAbout_Click);

    // Toolbar-only commands.
    tbrOfflineEdit = makeAction(this, "tbrOfflineEdit", tr("Offline Edit"));
    tbrOfflineEdit->setToolTip(tr("Offline Edit"));
    tbrOfflineEdit->setIcon(ToolbarIconEngine::icon(Glyph::OfflineEdit));
    tbrOfflineEdit->setCheckable(true);
    connect(tbrOfflineEdit, &QAction::triggered, this, [this](bool checked) { OfflineEditingSwitch(checked); });

    tbrUpload = makeAction(this, "tbrUpload", tr("Upload"));
    tbrUpload->setToolTip(tr("Upload (save) Settings"));
    tbrUpload->setIcon(ToolbarIconEngine::icon(Glyph::Upload));
    connect(tbrUpload, &QAction::triggered, this, [this] { UploadCommand(kolven::kSelectAll); });

    tbrDownload = makeAction(this, "tbrDownload", tr("Download Data"));
    tbrDownload->setToolTip(tr("Download (restore) Settings"));
    tbrDownload->setIcon(ToolbarIconEngine::icon(Glyph::Download));
    connect(tbrDownload, &QAction::triggered, this, [this] { DownloadCommand(kolven::kSelectAll); });

    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        action->setIconVisibleInMenu(false);
}

void frmMDIMain::createMenus()
{
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(mnuFileNew);
    mnuFile->addAction(mnuFileOpen);
    mnuFile->addAction(mnuFileSave);
    mnuFile->addAction(mnuFileSaveAs);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileExport);
    mnuFile->addSeparator();
    mnuFileUpload = mnuFile->addMenu(tr("&Upload (save) Data"));
    mnuFileUpload->setObjectName(QStringLiteral("mnuFileUpload"));
    mnuFile->addAction(mnuFileDownloadProgram);
    mnuFileDownload = mnuFile->addMenu(tr("Dow&nload (restore) Data"));
    mnuFileDownload->setObjectName(QStringLiteral("mnuFileDownload"));
    for (QMenu* menu : {mnuFileUpload, mnuFileDownload}) {
        auto& entries = menu == mnuFileUpload ? mnuFileUploadData : mnuFileDownloadData;
        menu->addAction(entries[0]);
        menu->addAction(entries[1]);
        menu->addSeparator();
        menu->addAction(entries[4]);
    }
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFilePrintSetup);
    mnuFile->addAction(mnuFilePrint);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileExit);

    mnuEdit = menuBar()->addMenu(tr("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->addAction(mnuEditOfflineEditing);
    mnuEdit->addSeparator();
    mnuEdit->addAction(mnuEditCommPort);
    mnuEdit->addSeparator();
    mnuEdit->addAction(mnuEditPasscode);

    mnuView = menuBar()->addMenu(tr("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuView->addAction(mnuViewOnline);
    mnuView->addAction(mnuViewOffline);
    mnuView->addSeparator();
    mnuView->addAction(mnuViewTargetBoardStatus);

    mnuWindow = menuBar()->addMenu(tr("&Window"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    for (QAction* action : mnuWindowForm)
        mnuWindow->addAction(action);

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->addAction(mnuHelpHelpTopics);
    mnuHelp->addSeparator();
    mnuHelp->addAction(mnuHelpAbout);
}

void frmMDIMain::createToolBars()
{
    Toolbar1 = addToolBar(tr("Toolbar"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);

    auto* placeHolder = new QWidget(Toolbar1);
    placeHolder->setObjectName(QStringLiteral("PlaceHolder"));
    placeHolder->setFixedWidth(4);
    Toolbar1->addWidget(placeHolder);
    Toolbar1->addAction(mnuFileNew);
    Toolbar1->addAction(mnuFileOpen);
    Toolbar1->addAction(mnuFileSave);
    Toolbar1->addSeparator();
    Toolbar1->addAction(mnuFilePrint);
    Toolbar1->addSeparator();
    Toolbar1->addAction(tbrOfflineEdit);
    Toolbar1->addSeparator();

    // Buttons 10 and 11: a click moves everything, the drop-down one group.
    auto makeTransferButton = [this](QAction* action, bool upload) {
        auto* menu = new QMenu(this);
        menu->setObjectName(upload ? QStringLiteral("UploadDropDown") : QStringLiteral("DownloadDropDown"));
        const auto add = [&](const QString& text, int selection) {
            QAction* entry = menu->addAction(text);
            if (selection < 0) {
                entry->setEnabled(false);
                return;
            }
            connect(entry, &QAction::triggered, this, [this, upload, selection] {
                if (upload)
                    UploadCommand(selection);
                else
                    DownloadCommand(selection);
            });
        };
        add(tr("Set-up Data"), kolven::kSelectSetup);
        add(tr("Shift Data"), kolven::kSelectShift);
        add(tr("Label Data"), -1); // the data set has no label data
        menu->addSeparator();
        add(tr("All"), kolven::kSelectAll);

        auto* button = new QToolButton(Toolbar1);
        button->setDefaultAction(action);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setObjectName(upload ? QStringLiteral("Upload") : QStringLiteral("Download Data"));
        Toolbar1->addWidget(button);
        return button;
    };
    m_uploadButton = makeTransferButton(tbrUpload, true);
    m_downloadButton = makeTransferButton(tbrDownload, false);
    Toolbar1->addSeparator();
    Toolbar1->addAction(mnuViewTargetBoardStatus);

    const std::pair<QAction*, const char*> keys[] = {{mnuFileNew, "New"},
                                                     {mnuFileOpen, "Open"},
                                                     {mnuFileSave, "Save"},
                                                     {mnuFilePrint, "Print"},
                                                     {tbrOfflineEdit, "Offline Edit"},
                                                     {mnuViewTargetBoardStatus, "Target Board Interface"}};
    for (const auto& [action, key] : keys) {
        if (QWidget* button = Toolbar1->widgetForAction(action))
            button->setObjectName(QString::fromLatin1(key));
    }
}

void frmMDIMain::createStatusBar()
{
    // A panel's text is its accessible name; the tool tip and the description
    // say what the panel shows.
    struct PanelSpec {
        const char* key;
        QString text;
        const char* tip;
        const char* description;
    };
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const PanelSpec specs[] = {
        {"STATUS", QString::fromLatin1(kolven::StatusPoll::kInitialPanelText), "Status Display",
         "System Status Display Messages"},
        {"MODE", QString::fromLatin1(kOffline), "Online Mode", "Communications Mode"},
        {"DATE", locale.toString(now.date(), QLocale::ShortFormat), "Current Date", "Current Date"},
        {"TIME", locale.toString(now.time(), QLocale::ShortFormat), "Current Time", "Current Time"},
    };
    for (std::size_t i = 0; i < sbrMain.size(); ++i) {
        auto* panel = new kolven::StatusPanel(QString::fromLatin1(specs[i].key), specs[i].text, statusBar());
        panel->setToolTip(QString::fromLatin1(specs[i].tip));
        panel->setAccessibleDescription(QString::fromLatin1(specs[i].description));
        sbrMain[i] = panel;
        connect(panel, &kolven::StatusPanel::clicked, this, [this, i] { sbrMain_PanelClick(static_cast<int>(i) + 1); });
    }
    sbrMain[0]->setMinimumWidth(360);
    const QFontMetrics metrics(sbrMain[1]->font());
    sbrMain[1]->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("OFFLINE")) + 24);
    sbrMain[1]->setAlignment(Qt::AlignCenter);
    sbrMain[1]->setCursor(Qt::PointingHandCursor);
    sbrMain[2]->setAlignment(Qt::AlignCenter);
    sbrMain[3]->setAlignment(Qt::AlignCenter);
    statusBar()->setObjectName(QStringLiteral("sbrMain"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addPermanentWidget(sbrMain[0], 1);
    for (std::size_t i = 1; i < sbrMain.size(); ++i)
        statusBar()->addPermanentWidget(sbrMain[i]);

    m_dateTimeTimer = new QTimer(this);
    m_dateTimeTimer->setSingleShot(true);
    connect(m_dateTimeTimer, &QTimer::timeout, this, &frmMDIMain::updateDateTime);
    updateDateTime();
}

void frmMDIMain::updateDateTime()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    sbrMain[2]->setText(locale.toString(now.date(), QLocale::ShortFormat));
    sbrMain[3]->setText(locale.toString(now.time(), QLocale::ShortFormat));
    // Wake just after the next full second so that the minute changes on time.
    m_dateTimeTimer->start(1000 - now.time().msec() + 20);
}

kolven::StatusPanel* frmMDIMain::statusPanel(int index) const
{
    if (index < 1 || index > static_cast<int>(sbrMain.size()))
        return nullptr;
    return sbrMain[static_cast<std::size_t>(index - 1)];
}

void frmMDIMain::setCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

// ---------------------------------------------------------------------------
// Child views

void frmMDIMain::ShowView(int index)
{
    if (index < 0 || index >= static_cast<int>(ViewForms.size()))
        return;
    if (index == CurrentView && FormLoaded)
        return;
    mnuWindowForm[static_cast<std::size_t>(CurrentView)]->setChecked(false);
    mnuWindowForm[static_cast<std::size_t>(index)]->setChecked(true);

    closeCurrentView();
    const auto& entry = ViewForms[static_cast<std::size_t>(index)];
    QWidget* view = entry.create ? entry.create(nullptr) : nullptr;
    if (view) {
        if (view->windowTitle().isEmpty())
            view->setWindowTitle(entry.caption);
        m_viewWindow = m_mdiArea->addSubWindow(view, Qt::FramelessWindowHint);
        m_viewWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_viewWindow->setSystemMenu(nullptr);
        m_viewWindow->showMaximized();
    }
    CurrentView = index;
}

QWidget* frmMDIMain::currentViewWidget() const
{
    return m_viewWindow ? m_viewWindow->widget() : nullptr;
}

void frmMDIMain::closeCurrentView()
{
    if (m_viewWindow) {
        // Deleting the view ends its refresh at once.
        delete m_viewWindow.data();
        m_viewWindow = nullptr;
    }
}

// ---------------------------------------------------------------------------
// On-line and off-line

void frmMDIMain::ApplyOnlineModeHandler()
{
    if (!gRSComm || !gCommObj)
        return;
    // A link call in progress (or one of its boxes) is never re-entered: apply
    // the mode once it has returned. The retry waits a little each time, so a
    // box left open does not keep the event loop spinning.
    if (gRSComm->Busy() || m_applyingMode) {
        if (!m_applyRetry->isActive())
            m_applyRetry->start();
        return;
    }
    m_applyRetry->stop();
    m_applyingMode = true;
    const bool online = kolven::followOnlineMode(*gRSComm, *gCommObj);
    sbrMain[1]->setText(QString::fromLatin1(online ? kOnline : kOffline));
    mnuViewOnline->setChecked(online);
    mnuViewOffline->setChecked(!online);
    mnuEditPasscode->setEnabled(online);
    kolven::readMachineConfigOnce(*gRSComm);
    m_applyingMode = false;
    emit kolven::FrameSignals::instance().onlineModeApplied();
}

void frmMDIMain::mnuViewOnline_Click()
{
    if (!gRSComm)
        return;
    gRSComm->OnlineMode = true;
    ApplyOnlineMode();
}

void frmMDIMain::mnuViewOffline_Click()
{
    if (!gRSComm)
        return;
    gRSComm->OnlineMode = false;
    ApplyOnlineMode();
}

void frmMDIMain::sbrMain_PanelClick(int index)
{
    if (index != 2 || !gRSComm)
        return;
    gRSComm->OnlineMode = !gRSComm->OnlineMode;
    ApplyOnlineMode();
}

void frmMDIMain::mnuEditOfflineEditing_Click()
{
    OfflineEditingSwitch(!mnuEditOfflineEditing->isChecked());
}

void frmMDIMain::OfflineEditingSwitch(bool on)
{
    gOfflineEditing = on;
    mnuEditOfflineEditing->setChecked(on);
    if (tbrOfflineEdit->isChecked() != on)
        tbrOfflineEdit->setChecked(on);
    emit kolven::FrameSignals::instance().offlineEditingChanged(on);
}

void frmMDIMain::tmrBackgroungUpdate_Timer()
{
    if (!gRSComm)
        return;
    if (m_statusPoll.tick(*gRSComm, *m_prompter))
        sbrMain[0]->setText(QString::fromStdString(m_statusPoll.panelText()));
}

// ---------------------------------------------------------------------------
// Transfers

std::string frmMDIMain::nowText() const
{
    return QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString();
}

void frmMDIMain::mnuFileUploadData_Click(int index)
{
    UploadCommand(index);
}

void frmMDIMain::mnuFileDownloadData_Click(int index)
{
    DownloadCommand(index);
}

void frmMDIMain::UploadCommand(int selection)
{
    if (const auto kind = kolven::uploadCommand(selection, *m_prompter, [this] { return nowText(); }))
        TransferData(*kind);
}

void frmMDIMain::DownloadCommand(int selection)
{
    if (const auto kind = kolven::downloadCommand(selection, *m_prompter))
        TransferData(*kind);
}

void frmMDIMain::TransferData(int kind)
{
    if (!gRSComm)
        return;
    if (!kolven::TransferData(kind, *gRSComm, *m_prompter, [this] { mnuViewOnline_Click(); }))
        return;
    {
        frmProcessing processing(*gRSComm, *m_prompter, gDataSet, gTransferMode, this);
        processing.exec();
    }
    if (kolven::isUploadKind(kind))
        emit kolven::FrameSignals::instance().dataSetChanged();
}

void frmMDIMain::uploadFirstIfOnline(int selection)
{
    if (gRSComm && gRSComm->OnlineMode && kolven::QueryUploadFirst(*m_prompter))
        UploadCommand(selection);
}

// ---------------------------------------------------------------------------
// Set-up files and export

void frmMDIMain::showFileError(const std::string& what, const kolven::FileError& error)
{
    m_prompter->ask("KOLVEN", what + "\r\n\r\n" + kolven::describeFileError(error), kolven::Buttons::Ok,
                    kolven::Icon::Exclamation);
}

void frmMDIMain::mnuFileNew_Click()
{
    const auto answer = kolven::QuerySaveChanges(*m_prompter);
    if (answer == kolven::SaveChangesAnswer::Cancel)
        return;
    if (answer == kolven::SaveChangesAnswer::Yes)
        mnuFileSave_Click();
    setCaption(kolven::NewDataSet());
    emit kolven::FrameSignals::instance().dataSetChanged();
}

void frmMDIMain::mnuFileOpen_Click()
{
    for (;;) {
        const auto answer = kolven::QuerySaveChanges(*m_prompter);
        if (answer == kolven::SaveChangesAnswer::Cancel)
            return;
        if (answer == kolven::SaveChangesAnswer::Yes)
            mnuFileSave_Click();

        const QString path = CommonDialog1->openFileName(this, QString::fromStdString(gFileNamePath),
                                                         QString::fromLatin1(kolven::setup_text::kFileFilter));
        if (path.isEmpty())
            return;
        const auto result = kolven::openSetupFile(path.toStdString(), *m_prompter, nowText());
        switch (result.outcome) {
        case kolven::OpenOutcome::Loaded:
            setCaption(result.caption);
            emit kolven::FrameSignals::instance().dataSetChanged();
            return;
        case kolven::OpenOutcome::ChooseAnother:
            continue;
        case kolven::OpenOutcome::Abandoned:
            return;
        case kolven::OpenOutcome::Failed:
            if (result.error)
                showFileError("The set-up file could not be opened.", *result.error);
            return;
        }
        return;
    }
}

void frmMDIMain::mnuFileSave_Click()
{
    if (gNewFile) {
        mnuFileSaveAs_Click();
        return;
    }
    uploadFirstIfOnline(kolven::kSelectAllForSave);
    const auto result = kolven::saveDataSet();
    if (result.error) {
        showFileError("The set-up file could not be saved.", *result.error);
        return;
    }
    setCaption(result.caption);
}

void frmMDIMain::mnuFileSaveAs_Click()
{
    // Start in the folder of the current file, with no name chosen.
    const QString folder = QFileInfo(QString::fromStdString(gFileNamePath)).absolutePath() + QLatin1Char('/');
    const QString path =
        CommonDialog1->saveFileName(this, folder, QString::fromLatin1(kolven::setup_text::kFileFilter));
    if (path.isEmpty())
        return;
    uploadFirstIfOnline(kolven::kSelectAllForSave);
    const auto result = kolven::saveDataSetAs(path.toStdString());
    if (result.error) {
        showFileError("The set-up file could not be saved.", *result.error);
        return;
    }
    setCaption(result.caption);
}

void frmMDIMain::mnuFileExport_Click()
{
    uploadFirstIfOnline(kolven::kSelectShiftForExport);
    const QString path = CommonDialog1->saveFileName(this, QString::fromStdString(gFileExportPath),
                                                     QString::fromLatin1(kolven::kExportFileFilter));
    if (path.isEmpty())
        return;
    gFileExportPath = path.toStdString();
    if (const auto error = kolven::writeShiftExport(gFileExportPath, gDataSet, gFileNameTitle, gUploadNOW))
        showFileError("The shift data could not be exported.", *error);
}

// ---------------------------------------------------------------------------
// Passcode, help, about

void frmMDIMain::mnuEditPasscode_Click()
{
    if (!gRSComm || !gRSComm->OnlineMode)
        return;
    const auto answer = CommonDialog1->inputText(this, QStringLiteral("Color Control Passcode"),
                                                 QStringLiteral("Please Enter New Passcode (0-65535)"), true);
    if (!answer || answer->isEmpty())
        return;
    if (!gRSComm->CommError)
        gRSComm->RSWriteSecret("W1298", answer->toStdString());
}

void frmMDIMain::mnuHelpHelpTopics_Click()
{
    // The help ships as HTML beside the name the program has always used.
    const QString page = QString::fromStdString(SiblingFileName(m_helpFile.toStdString(), "html"));
    if (!QFileInfo::exists(page)) {
        m_prompter->ask("KOLVEN", "The help file cannot be found:\r\n" + page.toStdString(), kolven::Buttons::Ok,
                        kolven::Icon::Exclamation);
        return;
    }
    if (!m_openUrl(QUrl::fromLocalFile(page)))
        m_prompter->ask("KOLVEN", "The help file could not be opened:\r\n" + page.toStdString(), kolven::Buttons::Ok,
                        kolven::Icon::Exclamation);
}

void frmMDIMain::mnuHelpAbout_Click()
{
    if (!m_about)
        m_about = new frmAbout(*m_prompter, this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

// ---------------------------------------------------------------------------
// Shutdown

void frmMDIMain::mnuFileExit_Click()
{
    close();
}

void frmMDIMain::closeEvent(QCloseEvent* event)
{
    if (m_shutDown || shutDown())
        event->accept();
    else
        event->ignore();
}

bool frmMDIMain::shutDown()
{
    // Never close under a link call in progress (one of its boxes may be open),
    // nor under a modal dialog: the transfer or the question running there still
    // needs the link and the data sets.
    if ((gRSComm && gRSComm->Busy()) || QApplication::activeModalWidget())
        return false;
    const auto answer = kolven::QuerySaveChanges(*m_prompter);
    if (answer == kolven::SaveChangesAnswer::Cancel)
        return false;
    if (answer == kolven::SaveChangesAnswer::Yes)
        mnuFileSave_Click();

    tmrBackgroungUpdate->stop();
    m_dateTimeTimer->stop();
    m_applyRetry->stop();
    if (m_link)
        m_link->CloseRSComm();
    closeCurrentView();
    if (m_about)
        m_about->close();
    releaseLink();
    m_shutDown = true;
    return true;
}

void frmMDIMain::releaseLink()
{
    setApplyOnlineModeHandler(nullptr);
    if (gRSComm == m_link.get())
        gRSComm = nullptr;
    if (gCommObj == MSComm1.get())
        gCommObj = nullptr;
    m_link.reset();
}
