/*
 * Shows a standby window, runs one blocking job and then removes itself. The constructor ends in
 * Form_Load, which shows the window and sets a fallback timer, while painting queues a start of
 * its own; m_jobStarted lets just the first of them through. The caption and the job both depend
 * on gWaitMode, so it must be set before construction.
 */
#include "frmWaitDisplay.h"

#include "ReportPrinting.h"

#include "link/Prompter.h"
#include "shell/core/AppState.h"
#include "shell/frame/modUtility.h"

#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr std::int16_t kWaitReport = 1;
// Starts the job even when the window system never reports the window drawn.
constexpr int kLatestStartMs = 1000;

} // namespace

frmWaitDisplay::frmWaitDisplay(QPrinter& printer, kolven::Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_printer(printer),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmWaitDisplay"));
    setWindowTitle(QStringLiteral("KOLVEN"));
    setWindowModality(Qt::ApplicationModal);
    // close() at the end of runJob deletes the object, so it must be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    fraWaitDisplay = new QGroupBox(this);
    fraWaitDisplay->setObjectName(QStringLiteral("fraWaitDisplay"));
    lblWaitDisplay = new QLabel(QStringLiteral("Please Standby ..."), fraWaitDisplay);
    lblWaitDisplay->setObjectName(QStringLiteral("lblWaitDisplay"));
    lblWaitDisplay->setAlignment(Qt::AlignCenter);
    QFont font = lblWaitDisplay->font();
    font.setBold(true);
    lblWaitDisplay->setFont(font);
    auto* inner = new QVBoxLayout(fraWaitDisplay);
    inner->setContentsMargins(24, 18, 24, 18);
    inner->addWidget(lblWaitDisplay);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraWaitDisplay);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
}

void frmWaitDisplay::Form_Load()
{
    if (gWaitMode == kWaitReport)
        lblWaitDisplay->setText(QStringLiteral("Generating Report, Please Standby ..."));
    CenterForm(this);
    show();
    QTimer::singleShot(kLatestStartMs, this, &frmWaitDisplay::startJob);
}

// The zero timer lets this paint finish before the job blocks the event loop. Repeated paints may
// queue several starts, which startJob drops.
void frmWaitDisplay::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The report is generated in one go; start it once the window is on the screen.
    if (!m_jobStarted)
        QTimer::singleShot(0, this, &frmWaitDisplay::startJob);
}

void frmWaitDisplay::startJob()
{
    if (m_jobStarted)
        return;
    m_jobStarted = true;
    runJob();
}

void frmWaitDisplay::runJob()
{
    // Any mode other than 1 skips PrintReport and counts as printed, so mode 0 gives no failure
    // message.
    const bool printed = gWaitMode != kWaitReport || PrintReport();
    gWaitMode = 0;
    // Hiding takes the standby text away before a message is asked, yet keeps the object alive,
    // since deletion waits for close().
    hide();
    if (!printed)
        m_prompter.ask("KOLVEN", kolven::report::printFailureText(m_printer), kolven::Buttons::Ok,
                       kolven::Icon::Exclamation);
    // Emitted before close() so that directly connected receivers run while the window still
    // exists.
    emit finished();
    close();
}

bool frmWaitDisplay::PrintReport()
{
    return kolven::report::printReport(m_printer);
}
