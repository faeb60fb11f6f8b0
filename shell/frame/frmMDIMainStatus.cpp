#include "frmMDIMain.h"

#include "FrameSignals.h"
#include "FrameStatusBar.h"
#include "StatusPanel.h"
#include "shell/core/OnlineLink.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/StrayBytesReport.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QStatusBar>
#include <QTimer>

namespace {

constexpr const char* kOffline = "OFFLINE";
constexpr const char* kOnline = "ONLINE";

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

kolven::FrameStatusBar* frmMDIMain::frameStatusBar() const
{
    return static_cast<kolven::FrameStatusBar*>(statusBar());
}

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
    // What a write of a view or a dialog may have left after a late reply is told once.
    if (!gRSComm->Busy() && !m_statusPoll.tickRunning())
        kolven::reportStrayBytes(*m_prompter, gRSComm->TakeStrayBytes());
    if (m_statusPoll.tick(*gRSComm, *m_prompter))
        sbrMain[0]->setText(QString::fromStdString(m_statusPoll.panelText()));
}
