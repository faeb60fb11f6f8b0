/*
 * Runs a program download or upload step by step and shows how far it is. The mode and the
 * completion box setting are chosen first; the first showing then creates the matching transfer
 * and starts the step timer. From there runStep posts a step to the link and stepDone plans the
 * next one for the transfer's own next turn, until a step reports the end and the window accepts
 * itself. Timer1 refreshes the display independently of the steps, and m_inStep tells both timers
 * that a step is under way.
 */
#include "frmDownloadProg.h"

#include "modUtility.h"

#include "link/ProgramDownload.h"
#include "link/ProgramProgress.h"
#include "link/ProgramUpload.h"
#include "link/RSComm.h"
#include "shell/core/LinkJobs.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace {
// Milliseconds between two updates of the label and the bar.
constexpr int kDisplayInterval = 250;
} // namespace

frmDownloadProg::frmDownloadProg(RSComm& link, kolven::Clock& clock, QWidget* parent)
    : QDialog(parent), m_link(link), m_clock(clock)
{
    setObjectName(QStringLiteral("frmDownloadProg"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraWaitDisplay = new QGroupBox(this);
    fraWaitDisplay->setObjectName(QStringLiteral("fraWaitDisplay"));
    lblWaitDisplay = new QLabel(QStringLiteral("Sending Program at Address: 0000H"), fraWaitDisplay);
    lblWaitDisplay->setObjectName(QStringLiteral("lblWaitDisplay"));
    // Room is kept for the longer upload text in either mode, plus 24 pixels, so the fixed-size
    // window does not change its width as the text changes.
    lblWaitDisplay->setMinimumWidth(
        lblWaitDisplay->fontMetrics().horizontalAdvance(QStringLiteral("Reading From Program Address: 0000H")) + 24);
    prgWaitDisplay = new QProgressBar(fraWaitDisplay);
    prgWaitDisplay->setObjectName(QStringLiteral("prgWaitDisplay"));
    prgWaitDisplay->setTextVisible(false);
    // An empty range makes Qt show a busy bar; Timer1_Timer sets the real range once the number of
    // records is known.
    prgWaitDisplay->setRange(0, 0);

    auto* frameLayout = new QVBoxLayout(fraWaitDisplay);
    frameLayout->addWidget(lblWaitDisplay);
    frameLayout->addWidget(prgWaitDisplay);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraWaitDisplay);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kDisplayInterval);
    connect(Timer1, &QTimer::timeout, this, &frmDownloadProg::Timer1_Timer);
    m_stepTimer = new QTimer(this);
    // Each turn has its own delay, so stepDone starts the timer anew every time.
    m_stepTimer->setSingleShot(true);
    m_stepTimer->setTimerType(Qt::PreciseTimer);
    connect(m_stepTimer, &QTimer::timeout, this, &frmDownloadProg::runStep);

    SetTransferMode(0);
}

// Defined here, where the link headers are included, because destroying the unique_ptr needs the
// complete ProgramTransfer type that the header only declares.
frmDownloadProg::~frmDownloadProg() = default;

void frmDownloadProg::SetTransferMode(std::int16_t Mode)
{
    // The transfer object is chosen at the first showing, so a later change of mode would only
    // make the texts disagree with it.
    if (m_activated)
        return;
    // Anything but 1 counts as a download; a mode of 2, for example, becomes 0.
    TransferMode = Mode == 1 ? 1 : 0;
    setWindowTitle(TransferMode == 0 ? QStringLiteral("Program Download") : QStringLiteral("Program Upload"));
    fraWaitDisplay->setTitle(TransferMode == 0 ? QStringLiteral("Program Download:")
                                               : QStringLiteral("Program Upload:"));
    lblWaitDisplay->setText(QString::fromStdString(kolven::programProgressStartText(TransferMode)));
    prgWaitDisplay->setAccessibleName(fraWaitDisplay->title());
    CenterForm(this);
}

void frmDownloadProg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterForm(this);
    // A window that is hidden and shown again must not start a second transfer.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

// Reads TransferMode and m_completionBox once, so both have to be set before the window is first
// shown.
void frmDownloadProg::Form_Activate()
{
    Timer1->start();
    if (TransferMode == 0) {
        auto download = std::make_unique<kolven::ProgramDownload>(m_link);
        download->setCompletionBox(m_completionBox);
        m_transfer = std::move(download);
    } else {
        auto upload = std::make_unique<kolven::ProgramUpload>(m_link);
        upload->setCompletionBox(m_completionBox);
        m_transfer = std::move(upload);
    }
    // The first step comes from the event loop, after the show event has returned.
    m_stepTimer->start(0);
}

bool frmDownloadProg::uploadCompleted() const
{
    // The cast gives null for a download as well as before the first showing, so both answer
    // false. It goes by the object and not by TransferMode, which stepDone resets.
    const auto* upload = dynamic_cast<const kolven::ProgramUpload*>(m_transfer.get());
    return upload && upload->outcome() == kolven::ProgramUpload::Outcome::Completed;
}

bool frmDownloadProg::downloadCompleted() const
{
    const auto* download = dynamic_cast<const kolven::ProgramDownload*>(m_transfer.get());
    return download && download->outcome() == kolven::ProgramDownload::Outcome::Completed;
}

void frmDownloadProg::runStep()
{
    if (m_inStep || !m_transfer)
        return;
    m_inStep = true;
    // Shared by the two callbacks below, since this function may have returned before they run.
    auto more = std::make_shared<bool>(true);
    QPointer<frmDownloadProg> self(this);
    // The dialog cannot close while the transfer runs, so the transfer outlives its step.
    kolven::postLinkJob(
        m_link,
        [transfer = m_transfer.get(), clock = &m_clock, more](RSComm&) {
            // The timer waited in real time; a clock that does not move by itself is brought to the turn.
            clock->sleepUntil(transfer->nextTurn());
            *more = transfer->step();
        },
        [self, more] {
            if (self)
                self->stepDone(*more);
        });
}

void frmDownloadProg::stepDone(bool more)
{
    // Cleared first, because with a link runner Timer1_Timer does nothing while the flag is set,
    // and the last update below would be lost.
    m_inStep = false;
    if (more) {
        // Rounded up to whole milliseconds so that the timer does not fire before the turn: 2.4 ms
        // becomes 3, where a plain cast would give 2.
        const auto delay = std::chrono::ceil<std::chrono::milliseconds>(m_clock.eventLoopDelay(m_transfer->nextTurn()));
        m_stepTimer->start(static_cast<int>(delay.count()));
        return;
    }
    Timer1->stop();
    // One last update by hand, as the display may be up to a tick behind. It has to come before
    // the mode is reset, since the progress text depends on the mode.
    Timer1_Timer();
    TransferMode = 0;
    accept();
}

void frmDownloadProg::Timer1_Timer()
{
    // A step on the link's own thread may be changing what is shown: it is shown once the step is back.
    if (m_inStep && kolven::linkRunner())
        return;
    // Without a text the label keeps the one it has.
    if (auto text = kolven::programProgressText(m_link, TransferMode))
        lblWaitDisplay->setText(QString::fromStdString(*text));
    if (m_transfer && m_transfer->recordsTotal() > 0) {
        prgWaitDisplay->setRange(0, m_transfer->recordsTotal());
        prgWaitDisplay->setValue(m_transfer->recordsDone());
    }
}

bool frmDownloadProg::running() const
{
    // A window not yet shown is not running and may be closed; one that is activated but has no
    // transfer yet counts as running.
    return m_activated && (!m_transfer || !m_transfer->finished());
}

void frmDownloadProg::reject()
{
    if (!running())
        QDialog::reject();
}

void frmDownloadProg::closeEvent(QCloseEvent* event)
{
    // The title bar's close button arrives here and is refused on the same terms as Esc in
    // reject().
    if (running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
