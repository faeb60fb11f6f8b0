/*
 * Carries out one data-set transfer behind a modal progress box, cut into steps so that the event
 * loop runs between them. The first show starts a timer; a shot posts one step of m_transfer as a
 * link job, and that job's completion moves the bar and either starts the timer again or accepts
 * the dialog. m_inStep and the stopped timer keep a second step from being posted while one is
 * out. Cancelling goes to the transfer, and the dialog then closes through the same completion as
 * a normal end.
 */
#include "frmProcessing.h"

#include "modUtility.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/DownloadVerify.h"
#include "shell/core/LinkJobs.h"
#include "shell/core/StrayBytesReport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace {
// Milliseconds between two looks at a link that another call is holding.
constexpr int kBusyRetryInterval = 50;
}

frmProcessing::frmProcessing(RSComm& link, kolven::Prompter& prompter, DataSetRecord& dataSet, int kind,
                             QWidget* parent)
    : QDialog(parent), m_link(link), m_prompter(prompter), m_transfer(link, prompter, dataSet)
{
    setObjectName(QStringLiteral("frmProcessing"));
    setWindowTitle(QStringLiteral("KOLVEN"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraProcessing = new QGroupBox(QStringLiteral("Processing Request:"), this);
    fraProcessing->setObjectName(QStringLiteral("fraProcessing"));
    lblProcessing = new QLabel(QStringLiteral("Status"), fraProcessing);
    lblProcessing->setObjectName(QStringLiteral("lblProcessing"));
    prgProcessing = new QProgressBar(fraProcessing);
    prgProcessing->setObjectName(QStringLiteral("prgProcessing"));
    prgProcessing->setMaximum(100);
    prgProcessing->setTextVisible(false);
    prgProcessing->setMinimumWidth(320);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* frameLayout = new QVBoxLayout(fraProcessing);
    frameLayout->addWidget(lblProcessing);
    frameLayout->addWidget(prgProcessing);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraProcessing);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdCancel, &QPushButton::clicked, this, &frmProcessing::cmdCancel_Click);

    prgProcessing->setMinimum(0);
    prgProcessing->setValue(0);
    prgProcessing->setMaximum(kolven::transferProgressMaximum(kind, gMaxDataIndex));
    lblProcessing->setText(QString::fromStdString(kolven::transferStatusText(kind)));
    prgProcessing->setAccessibleName(lblProcessing->text());
    // Downloads are rare and the read-back costs one read per element: always verify.
    m_transfer.setVerify(!kolven::isUploadKind(kind));
    m_transfer.start(kind, gMaxDataIndex);

    // An interval of 0 fires once the waiting events have been handled, so clicks and repaints
    // come before the next step.
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &frmProcessing::ProcessDataSet);

    CenterForm(this);
}

void frmProcessing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event can come more than once for the same dialog; m_started keeps a later one from
    // starting the timer while a step is out.
    if (!m_started) {
        m_started = true;
        m_stepTimer.start();
    }
}

void frmProcessing::ProcessDataSet()
{
    if (m_inStep)
        return;
    // Another link call is in progress (one of its boxes is open): look again a
    // little later instead of spinning until it returns.
    if (kolven::linkBusyHere(m_link)) {
        m_stepTimer.setInterval(kBusyRetryInterval);
        return;
    }
    // Undoes the slower pace that an earlier shot may have set while the link was busy.
    m_stepTimer.setInterval(0);
    m_inStep = true;
    // No step is due while this one is out: its completion starts the timer again.
    m_stepTimer.stop();
    // Shared by the job, which writes it, and the completion, which reads it, so it lives until
    // both are gone.
    auto more = std::make_shared<bool>(false);
    QPointer<frmProcessing> self(this);
    // The dialog does not close before the transfer has finished, so the transfer outlives its step.
    kolven::postLinkJob(
        m_link, [transfer = &m_transfer, more](RSComm&) { *more = !transfer->finished() && transfer->step(); },
        [self, more] {
            if (self)
                self->stepDone(*more);
        });
}

// The read-back phase reuses the bar with its own maximum. QProgressBar ignores a value outside
// its range, so the count is clamped: 41 done with a maximum of 40 shows a full bar.
void frmProcessing::stepDone(bool more)
{
    if (m_transfer.verifying()) {
        if (!m_verifyShown) {
            m_verifyShown = true;
            lblProcessing->setText(QString::fromLatin1(kolven::verify_text::kVerifying));
            prgProcessing->setMaximum(m_transfer.verifyTotal());
        }
        prgProcessing->setValue(qMin(m_transfer.verified(), prgProcessing->maximum()));
    } else {
        prgProcessing->setValue(qMin(m_transfer.done(), prgProcessing->maximum()));
    }
    m_inStep = false;
    if (!more) {
        // Reported while the timer is stopped, so no step starts behind an open box.
        kolven::reportStrayBytes(m_prompter, m_transfer.strayBytes());
        // Accepted after a cancel or a failure too; the caller reads the outcome from transfer().
        accept();
        return;
    }
    m_stepTimer.start();
}

void frmProcessing::cmdCancel_Click()
{
    m_transfer.cancel();
}

void frmProcessing::reject()
{
    if (m_transfer.finished())
        QDialog::reject();
    else
        m_transfer.cancel();
}
