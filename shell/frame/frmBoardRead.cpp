/*
 * Drives a board read from the event loop and shows its progress. The first showing starts
 * m_stepTimer; its tick, readNext, posts one step to the link, and stepDone takes the result back,
 * moves the bar and either restarts the timer or closes the dialog. A cancelled read also ends
 * through stepDone with accept(), so the caller has to ask read() for the outcome and not the
 * dialog's result code.
 */
#include "frmBoardRead.h"

#include "modUtility.h"

#include "link/RSComm.h"
#include "shell/core/LinkJobs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace {
// Milliseconds between two tries while the link is busy; the usual interval of 0 would keep the
// event loop spinning.
constexpr int kBusyRetryInterval = 50;
}

frmBoardRead::frmBoardRead(RSComm& link, const DataSetRecord& dataSet, std::vector<int> elements, QWidget* parent)
    : QDialog(parent), m_link(link), m_read(link, dataSet, std::move(elements))
{
    setObjectName(QStringLiteral("frmBoardRead"));
    setWindowTitle(QStringLiteral("KOLVEN"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblProcessing = new QLabel(QStringLiteral("Reading the Board, Please Standby"), this);
    lblProcessing->setObjectName(QStringLiteral("lblProcessing"));
    prgProcessing = new QProgressBar(this);
    prgProcessing->setObjectName(QStringLiteral("prgProcessing"));
    prgProcessing->setTextVisible(false);
    prgProcessing->setMinimumWidth(320);
    prgProcessing->setRange(0, m_read.total());
    prgProcessing->setValue(0);
    prgProcessing->setAccessibleName(lblProcessing->text());
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBoardRead::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProcessing);
    layout->addWidget(prgProcessing);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &frmBoardRead::readNext);
    CenterForm(this);
}

void frmBoardRead::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Closing is left to the event loop, because accept() at this point would hide a dialog
        // that is still being shown.
        if (m_read.finished())
            QTimer::singleShot(0, this, &QDialog::accept);
        else
            m_stepTimer.start();
    }
}

void frmBoardRead::readNext()
{
    if (m_inStep)
        return;
    if (kolven::linkBusyHere(m_link)) {
        m_stepTimer.setInterval(kBusyRetryInterval);
        return;
    }
    m_stepTimer.setInterval(0);
    // Flag and timer are set before the job is posted: should it complete within the call,
    // stepDone has already cleared the one and restarted the other, and that must not be undone.
    m_inStep = true;
    m_stepTimer.stop();
    auto more = std::make_shared<bool>(false);
    QPointer<frmBoardRead> self(this);
    // The dialog does not close before the read has finished, so the read outlives its step.
    kolven::postLinkJob(
        m_link, [read = &m_read, more](RSComm&) { *more = !read->finished() && read->step(); },
        [self, more] {
            if (self)
                self->stepDone(*more);
        });
}

void frmBoardRead::stepDone(bool more)
{
    // QProgressBar ignores a value above its maximum, so a count of 41 out of 40 is shown as 40.
    prgProcessing->setValue(qMin(m_read.done(), prgProcessing->maximum()));
    m_inStep = false;
    if (!more) {
        accept();
        return;
    }
    m_stepTimer.start();
}

void frmBoardRead::reject()
{
    if (m_read.finished())
        QDialog::reject();
    else
        m_read.cancel();
}
