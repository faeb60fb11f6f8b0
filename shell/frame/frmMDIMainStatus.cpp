#include "frmMDIMain.h"

#include "FrameSignals.h"
#include "FrameStatusBar.h"
#include "StatusPanel.h"
#include "shell/core/LinkJobs.h"
#include "shell/core/OnlineLink.h"

#include "link/PortMap.h"
#include "shell/core/CommSettings.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/StrayBytesReport.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QStatusBar>
#include <QTimer>

#include <chrono>

namespace {

constexpr const char* kOffline = "OFFLINE";
// A reply takes two byte times on a working line: a link that has waited this long
// for one waits on a board that has gone quiet, or is slow.
constexpr auto kQuietBoard = std::chrono::milliseconds(100);

} // namespace

// ---------------------------------------------------------------------------
// Status bar

void frmMDIMain::createStatusBar()
{
    setStatusBar(new kolven::FrameStatusBar(this));
    // A panel's text is its accessible name; the tool tip and the description
    // say what the panel shows.
    struct PanelSetup {
        const char* key;
        QString text;
        const char* tip;
        const char* description;
    };
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const PanelSetup panels[] = {
        {"STATUS", QString::fromLatin1(kolven::StatusPoll::kInitialPanelText), "Status Display",
         "System Status Display Messages"},
        {"MODE", QString::fromLatin1(kOffline), "Online Mode", "Communications Mode"},
        {"DATE", locale.toString(now.date(), QLocale::ShortFormat), "Current Date", "Current Date"},
        {"TIME", locale.toString(now.time(), QLocale::ShortFormat), "Current Time", "Current Time"},
    };
    for (std::size_t i = 0; i < sbrMain.size(); ++i) {
        auto* panel = new kolven::StatusPanel(QString::fromLatin1(panels[i].key), panels[i].text, statusBar());
        panel->setToolTip(QString::fromLatin1(panels[i].tip));
        panel->setAccessibleDescription(QString::fromLatin1(panels[i].description));
        sbrMain[i] = panel;
        connect(panel, &kolven::StatusPanel::clicked, this, [this, i] { sbrMain_PanelClick(static_cast<int>(i) + 1); });
    }
    sbrMain[0]->setMinimumWidth(360);
    QFont bold = sbrMain[1]->font();
    bold.setBold(true);
    sbrMain[1]->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("COMM FAULT")) + 24);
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

kolven::FrameStatusBar* frmMDIMain::frameStatusBar() const
{
    return static_cast<kolven::FrameStatusBar*>(statusBar());
}

// Takes the panel number counted from 1: 1 gives sbrMain[0], while 0 or a number past the last
// panel gives null.
kolven::StatusPanel* frmMDIMain::statusPanel(int index) const
{
    if (index < 1 || index > static_cast<int>(sbrMain.size()))
        return nullptr;
    return sbrMain[static_cast<std::size_t>(index - 1)];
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
    if (kolven::linkBusyHere(*gRSComm) || m_applyingMode) {
        if (!m_applyRetry->isActive())
            m_applyRetry->start();
        return;
    }
    m_applyRetry->stop();
    m_applyingMode = true;
    setOnlineModePending(true);
    if (gRSComm->OnlineMode)
        m_connection.onlineAsked();
    struct Followed {
        bool online = false;
        std::optional<std::int16_t> spindles;
    };
    auto followed = std::make_shared<Followed>();
    const bool configWanted = !gMachineConfigRead;
    QPointer<frmMDIMain> self(this);
    kolven::postLinkJob(
        *gRSComm,
        [followed, configWanted, port = gCommObj](RSComm& link) {
            followed->online = kolven::followOnlineMode(link, *port);
            if (configWanted)
                followed->spindles = kolven::readSpindleCount(link);
        },
        [self, followed] {
            if (self)
                self->onlineModeFollowed(followed->online, followed->spindles);
        });
}

void frmMDIMain::onlineModeFollowed(bool online, std::optional<std::int16_t> spindles)
{
    showLinkStatus(m_connection.follow(online));
    mnuViewOnline->setChecked(online);
    mnuViewOffline->setChecked(!online);
    mnuEditPasscode->setEnabled(online);
    if (gRSComm)
        kolven::applySpindleCount(*gRSComm, spindles);
    m_applyingMode = false;
    setOnlineModePending(false);
    if (m_reconnecting && gRSComm->OnlineMode)
        frameStatusBar()->sayBriefly(QStringLiteral("Port back: on line again at %1")
                                         .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    m_reconnecting = false;
    followDeviceWatch();
    emit kolven::FrameSignals::instance().onlineModeApplied();
}

void frmMDIMain::cancelSilentWait()
{
    // Going off line while the link thread waits on a board that went silent ends
    // that wait at once, as Cancel at its box would, instead of after its time-outs:
    // also in its first second, before the link has resent anything.
    if (kolven::linkRunner() && gRSComm->engine().replyWaited() >= kQuietBoard)
        gRSComm->engine().cancelWait();
}

void frmMDIMain::showLinkStatus(kolven::LinkStatus status)
{
    using kolven::LinkStatus;
    using Tone = kolven::StatusPanel::Tone;
    sbrMain[1]->setText(QString::fromLatin1(kolven::linkStatusText(status)));
    sbrMain[1]->setTone(status == LinkStatus::Online      ? Tone::Good
                        : status == LinkStatus::CommFault ? Tone::Alarm
                                                          : Tone::Plain);
    sbrMain[1]->setToolTip(status == LinkStatus::CommFault
                               ? QStringLiteral("Online Mode: the board does not answer; click to try again")
                               : QStringLiteral("Online Mode"));
    m_statusPoll.setCommFaultOffline(status == LinkStatus::CommFault);
}

void frmMDIMain::followDeviceWatch()
{
    if (!m_connection.reconnectWanted()) {
        m_deviceWatch.disarm();
        m_deviceBack = false;
        m_deviceSettled = false;
        m_deviceTimer->stop();
        return;
    }
    // Watched from how the device is now: after a reconnect that failed, only
    // another change of the device is a reason to try again. The port is the
    // one the next opening uses (the Comm Port dialog may have changed it).
    kolven::CommPortSettings settings;
    if (gRSComm)
        kolven::readCommPortSettings(gRSComm->CommSettingsFile(), settings);
    m_deviceWatch.arm(kolven::deviceForPort(settings.PortNumber));
    m_deviceBack = false;
    m_deviceSettled = false;
    m_deviceTimer->start();
}

void frmMDIMain::watchDevice()
{
    if (!m_connection.reconnectWanted() || !gRSComm)
        return;
    if (m_deviceWatch.cameBack()) {
        // A device that has just appeared is given one tick to settle (a USB
        // adapter's node comes before its permissions; a line being set up).
        m_deviceBack = true;
        m_deviceSettled = false;
        return;
    }
    if (m_deviceBack)
        m_deviceSettled = true;
    // Never under a link call, nor under a dialog the user is working in.
    if (!m_deviceSettled || kolven::linkBusyHere(*gRSComm) || m_applyingMode || QApplication::activeModalWidget())
        return;
    m_deviceBack = false;
    m_deviceSettled = false;
    m_reconnecting = true;
    gRSComm->OnlineMode = true;
    ApplyOnlineMode();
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
    cancelSilentWait();
    gRSComm->OnlineMode = false;
    m_connection.offlineChosen();
    ApplyOnlineMode();
}

void frmMDIMain::sbrMain_PanelClick(int index)
{
    if (index != 2 || !gRSComm)
        return;
    if (gRSComm->OnlineMode)
        cancelSilentWait();
    gRSComm->OnlineMode = !gRSComm->OnlineMode;
    if (!gRSComm->OnlineMode)
        m_connection.offlineChosen();
    ApplyOnlineMode();
}

void frmMDIMain::mnuEditOfflineEditing_Click()
{
    // The menu entry itself is connected straight to OfflineEditingSwitch. On this path no click
    // has flipped the mark, so the wanted state is its opposite.
    OfflineEditingSwitch(!mnuEditOfflineEditing->isChecked());
}

// Menu entry and toolbar button both end up here. Setting the mark of the other one does not emit
// triggered, so the call does not come back.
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
    // What a write of a view or a dialog may have left after a late reply is told once.
    if (!kolven::linkBusyHere(*gRSComm) && !m_statusPoll.tickRunning()) {
        auto strays = std::make_shared<std::vector<RSComm::StrayByte>>();
        QPointer<frmMDIMain> self(this);
        kolven::postLinkJob(
            *gRSComm, [strays](RSComm& link) { *strays = link.TakeStrayBytes(); },
            [self, strays] {
                if (self)
                    kolven::reportStrayBytes(*self->m_prompter, *strays);
            });
    }
    QPointer<frmMDIMain> self(this);
    m_statusPoll.tickThroughLink(*gRSComm, *m_prompter, [self](bool ran) {
        if (self && ran)
            self->sbrMain[0]->setText(QString::fromStdString(self->m_statusPoll.panelText()));
    });
}

void frmMDIMain::sampleTrend()
{
    if (gRSComm)
        m_trendSampler.step(*gRSComm, kolven::gTrendHistory, kolven::trendClock().now());
}
