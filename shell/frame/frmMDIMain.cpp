/*
 * Starts the program along with the main window and takes it down again. The constructor picks its
 * services, builds the menus and timers, then has Form_Load create the link and the journal,
 * publish link and port through gRSComm and gCommObj, and open the first view. One child view
 * exists at a time; a change deletes the old one before the new one is made. Closing runs
 * shutDown, which can still refuse, and the destructor does a similar teardown without a question
 * if shutDown has not completed. In both, the link thread stops before the views go, and the link
 * object goes last.
 */
#include "frmMDIMain.h"

#include "shell/core/ChangeJournal.h"
#include "shell/core/JournalRecorder.h"

#include "FrameDialogs.h"
#include "FrameSignals.h"
#include "GuiPrompter.h"
#include "MenuShortcutFilter.h"
#include "QtCompletionQueue.h"
#include "StatusPanel.h"
#include "frmAbout.h"

#include "base/ProgramFolder.h"
#include "link/Clock.h"
#include "link/QueuedPrompter.h"
#include "link/RSComm.h"
#include "link/SystemSerialPort.h"
#include "link/ThreadLinkRunner.h"
#include "shell/core/AppState.h"
#include "shell/core/LinkJobs.h"
#include "shell/core/RecentPlaces.h"
#include "shell/core/SetupFileCommands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kStatusInterval = 500;
constexpr int kApplyRetryInterval = 50;
constexpr int kDeviceWatchInterval = 1000;
constexpr int kTrendSampleInterval = 1000;

} // namespace

frmMDIMain::frmMDIMain(kolven::ViewTable views, kolven::FrameServices services, QWidget* parent)
    : QMainWindow(parent), ViewForms(std::move(views))
{
    setObjectName(QStringLiteral("frmMDIMain"));

    // Here and for the clock, prompter and dialogs below, an object passed in stays the caller's
    // and must outlive its use by the window; a missing one is made here and owned by a
    // unique_ptr. The raw pointer serves both cases.
    if (services.port) {
        MSComm1 = services.port;
    } else {
        m_systemPort = kolven::makeSystemSerialPort({});
        MSComm1 = m_systemPort.get();
    }

    if (services.prompter) {
        m_prompter = services.prompter;
    } else {
        m_guiPrompter = std::make_unique<kolven::GuiPrompter>(this);
        m_prompter = m_guiPrompter.get();
    }
    m_linkThread = services.linkThread;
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

    if (services.deviceIdentity)
        m_deviceWatch = kolven::DeviceWatch(std::move(services.deviceIdentity));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);

    createActions();
    connectReportCommands(services.report);
    connectTargetBoard(std::move(services.targetBoard));
    // Installed on the application, the filter sees the events of every window. As a child of this
    // window it is deleted with it, and Qt then drops it from the application's filters.
    qApp->installEventFilter(new kolven::MenuShortcutFilter(this));
    createMenus();
    createToolBars();
    createStatusBar();
    installHelpKeys();

    tmrBackgroungUpdate = new QTimer(this);
    tmrBackgroungUpdate->setObjectName(QStringLiteral("tmrBackgroungUpdate"));
    tmrBackgroungUpdate->setInterval(kStatusInterval);
    connect(tmrBackgroungUpdate, &QTimer::timeout, this, &frmMDIMain::tmrBackgroungUpdate_Timer);

    m_applyRetry = new QTimer(this);
    // Single shot: one start gives one call of ApplyOnlineModeHandler, 50 ms later, and a further
    // try needs another start.
    m_applyRetry->setSingleShot(true);
    m_applyRetry->setInterval(kApplyRetryInterval);
    connect(m_applyRetry, &QTimer::timeout, this, &frmMDIMain::ApplyOnlineModeHandler);

    m_deviceTimer = new QTimer(this);
    m_deviceTimer->setObjectName(QStringLiteral("tmrDeviceWatch"));
    m_deviceTimer->setInterval(kDeviceWatchInterval);
    connect(m_deviceTimer, &QTimer::timeout, this, &frmMDIMain::watchDevice);
    m_trendTimer = new QTimer(this);
    m_trendTimer->setObjectName(QStringLiteral("tmrTrendSample"));
    m_trendTimer->setInterval(kTrendSampleInterval);
    connect(m_trendTimer, &QTimer::timeout, this, &frmMDIMain::sampleTrend);
    connect(&kolven::FrameSignals::instance(), &kolven::FrameSignals::exportTrendRequested, this,
            &frmMDIMain::mnuFileExportTrend_Click);

    // Needs the menu actions and m_mdiArea in place: ShowView sets the check marks in
    // mnuWindowForm and puts the first view into the area.
    Form_Load();

    // Started only after Form_Load, so no tick comes before the link exists, even if a box opened
    // there runs an event loop. m_deviceTimer is not started here.
    tmrBackgroungUpdate->start();
    m_trendTimer->start();
    resize(1000, 720);
}

frmMDIMain::~frmMDIMain()
{
    setOnlineModePending(false);
    if (!m_shutDown) {
        tmrBackgroungUpdate->stop();
        stopLinkThread();
        m_trendTimer->stop();
        if (m_link)
            m_link->CloseRSComm();
        closeCurrentView();
        releaseLink();
    }
}

void frmMDIMain::Form_Load()
{
    m_helpFile = QString::fromStdString(kolven::programFolder()) + QStringLiteral("/Help/KOLVEN.hlp");

    gCommObj = MSComm1;
    kolven::Prompter* linkPrompter = m_prompter;
    // With a link thread, the link gets a prompter that wraps m_prompter and m_completions; the
    // lambda tells it whether the caller is already on the window's thread. Without one, the link
    // asks m_prompter directly.
    if (m_linkThread) {
        m_completions = std::make_unique<QtCompletionQueue>(this);
        m_linkPrompter = std::make_unique<kolven::QueuedPrompter>(*m_prompter, *m_completions, [] {
            return QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        linkPrompter = m_linkPrompter.get();
    }
    m_link = std::make_unique<RSComm>(*linkPrompter, *m_clock);
    gRSComm = m_link.get();
    // The recorder made here takes a reference to the link, so m_link must exist by now.
    openJournal();
    if (m_linkThread) {
        m_runner = std::make_unique<kolven::ThreadLinkRunner>(*m_link, *m_completions);
        kolven::setLinkRunner(m_runner.get());
    }
    setApplyOnlineModeHandler([this] { ApplyOnlineModeHandler(); });

    gFileNameCaption = kolven::setup_text::kUnnamed;
    setCaption(kolven::frameCaption(gFileNameCaption));

    ShowView(0);
    InitializeDataSets();

    gPrintSetupParams = true;
    gPrintShiftData = true;
    // The Open dialog starts where the user's set-up files were last.
    gFileNamePath = startFolder(kolven::FileKind::SetupFile).toStdString() + "/*.sdt";

    mnuFileNew_Click();
    FormLoaded = true;
}

void frmMDIMain::openJournal()
{
    // Told once, after the link call that met it has ended.
    m_journal =
        std::make_unique<kolven::ChangeJournal>(kolven::journalFolder(), "KOLVEN", [this](const std::string& text) {
            // The zero timer lets the caller return before the box opens, so the text is captured
            // by value. With the window as context, the box opens on its thread, and not at all if
            // the window is destroyed first.
            QTimer::singleShot(0, this, [this, text] {
                m_prompter->ask("KOLVEN", text, kolven::Buttons::Ok, kolven::Icon::Exclamation);
            });
        });
    m_journalRecorder = std::make_unique<kolven::JournalRecorder>(*m_link, *m_journal);
    kolven::setActiveJournal(m_journalRecorder.get());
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
    // Before FormLoaded is set, view 0 counts as current although nothing is shown yet, so the
    // first ShowView(0) must get past this test.
    if (index == CurrentView && FormLoaded)
        return;
    // Unchecking comes first because both indexes are 0 on the first call; the entry must end up
    // checked.
    mnuWindowForm[static_cast<std::size_t>(CurrentView)]->setChecked(false);
    mnuWindowForm[static_cast<std::size_t>(index)]->setChecked(true);

    closeCurrentView();
    const auto& entry = ViewForms[static_cast<std::size_t>(index)];
    // An entry without a create function, or one that returns null, leaves the area empty, yet
    // CurrentView still moves to it and currentViewWidget returns null.
    QWidget* view = entry.create ? entry.create(nullptr) : nullptr;
    if (view) {
        if (view->windowTitle().isEmpty())
            view->setWindowTitle(entry.caption);
        m_viewWindow = m_mdiArea->addSubWindow(view, Qt::FramelessWindowHint);
        m_viewWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_viewWindow->setSystemMenu(nullptr);
        // A view that does not set this property yields an invalid variant, which reads as false,
        // so it fills the area.
        if (view->property(kolven::kViewKeepsItsSize).toBool()) {
            m_viewWindow->adjustSize();
            m_viewWindow->show();
        } else {
            m_viewWindow->showMaximized();
        }
    }
    CurrentView = index;
}

QWidget* frmMDIMain::currentViewWidget() const
{
    return m_viewWindow ? m_viewWindow->widget() : nullptr;
}

// Uses delete instead of close(), which would put the deletion off to the event loop because of
// WA_DeleteOnClose. Callers rely on the view being gone on return.
void frmMDIMain::closeCurrentView()
{
    if (m_viewWindow) {
        // Deleting the view ends its refresh at once.
        delete m_viewWindow.data();
        m_viewWindow = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Shutdown

void frmMDIMain::mnuFileExit_Click()
{
    close();
}

void frmMDIMain::closeEvent(QCloseEvent* event)
{
    // Once shutDown has succeeded, a further close event is accepted without asking again.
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
    if ((gRSComm && kolven::linkBusyHere(*gRSComm)) || QApplication::activeModalWidget())
        return false;
    // The user may take a while over the question about unsaved changes: a wait on a
    // silent board ends now, as closing ends it, not with its box over the question.
    if (gRSComm)
        cancelSilentWait();
    if (!saveChangesFirst())
        return false;

    // From here on there is no way back. The timers stop first so that no tick uses the link while
    // it is taken down.
    tmrBackgroungUpdate->stop();
    m_dateTimeTimer->stop();
    m_applyRetry->stop();
    stopLinkThread();
    m_deviceTimer->stop();
    m_trendTimer->stop();
    if (m_link)
        m_link->CloseRSComm();
    closeCurrentView();
    if (m_about)
        m_about->close();
    releaseLink();
    m_shutDown = true;
    return true;
}

void frmMDIMain::stopLinkThread()
{
    if (!m_runner)
        return;
    // Unregistered before the thread ends, so that no new job is handed to a runner about to go. A
    // runner that is not this window's stays registered.
    if (kolven::linkRunner() == m_runner.get())
        kolven::setLinkRunner(nullptr);
    // A wait on a silent board ends now instead of running out its time-outs.
    m_link->engine().cancelWait();
    // Must come before the runner is destroyed: a link job may be waiting for a box that only this
    // thread can show.
    m_linkPrompter->shutDown();
    m_runner.reset();
}

void frmMDIMain::releaseLink()
{
    // Returns at once when the caller has already stopped the thread, as shutDown and the
    // destructor have.
    stopLinkThread();
    setApplyOnlineModeHandler(nullptr);
    // The globals are cleared only while they still point to this window's link and port, so
    // another owner's stay set.
    if (gRSComm == m_link.get())
        gRSComm = nullptr;
    if (gCommObj == MSComm1)
        gCommObj = nullptr;
    // The recorder refers to the link and therefore goes before it.
    m_journalRecorder.reset();
    m_link.reset();
}
