#include "ChildView.h"

#include "EntryField.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/LinkJobs.h"
#include "shell/frame/FrameSignals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <memory>

namespace kolven::views {

namespace {
constexpr int kOnlinePaceMs = 0;
constexpr int kOfflinePaceMs = 100;
constexpr int kPausedPaceMs = 50;

bool online()
{
    return gRSComm && gRSComm->OnlineMode;
}

// The control that Tab (next) or Shift+Tab stops at after `from` in the focus
// chain of its window, as Qt's own walk decides; the frame's subwindow around
// `view` is never one. Null when there is none.
QWidget* nextTabStop(QWidget* from, bool next, const QWidget* view)
{
    const QWidget* window = from->window();
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isEnabled() && w->isVisibleTo(window) && !w->isAncestorOf(view))
            return w;
    }
    return nullptr;
}

// Tab or Shift+Tab without Ctrl or Alt: +1 or -1; 0 for any other key.
int tabDirection(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
        return -1;
    return key->key() == Qt::Key_Tab ? 1 : 0;
}
} // namespace

ChildView::ChildView(const QString& caption, QWidget* parent)
    : QWidget(parent), m_cmdDefault(new QPushButton(QStringLiteral("-"), this)), m_timer(new QTimer(this)),
      m_displayTimer(new QTimer(this))
{
    setWindowTitle(caption);
    setAccessibleName(caption);
    m_cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    m_cmdDefault->setAccessibleName(QStringLiteral("-"));
    m_cmdDefault->setFlat(true);
    m_cmdDefault->setFixedSize(1, 1);
    m_cmdDefault->setAutoDefault(false);
    // Only the entry fields move the focus here; Tab does not stop at a control nobody sees.
    m_cmdDefault->setFocusPolicy(Qt::NoFocus);
    m_cmdDefault->move(0, 0);

    m_timer->setInterval(kOnlinePaceMs);
    connect(m_timer, &QTimer::timeout, this, &ChildView::step);
    m_displayTimer->setSingleShot(true);
    m_displayTimer->setInterval(m_displayIntervalMs);
    connect(m_displayTimer, &QTimer::timeout, this, &ChildView::showPendingValues);

    auto& frame = FrameSignals::instance();
    connect(&frame, &FrameSignals::onlineModeApplied, this, &ChildView::wake);
    connect(&frame, &FrameSignals::offlineEditingChanged, this, &ChildView::wake);
    connect(&frame, &FrameSignals::dataSetChanged, this, &ChildView::wake);
}

ChildView::~ChildView()
{
    endRefresh();
}

void ChildView::wake()
{
    m_offlinePassDue = true;
    if (m_refreshActive) {
        m_timer->setInterval(0);
        m_timer->start();
    }
}

void ChildView::setDisplayIntervalMs(int ms)
{
    m_displayIntervalMs = ms;
    m_displayTimer->setInterval(ms);
    if (ms == 0)
        showPendingValues();
}

void ChildView::showPendingValues()
{
    m_displayTimer->stop();
    const auto pending = std::move(m_pendingValues);
    m_pendingValues.clear();
    for (const PendingValue& value : pending)
        value.show(value.value);
}

void ChildView::runRefreshStep()
{
    step();
}

bool ChildView::focusNextPrevChild(bool next)
{
    QWidget* frame = parentWidget();
    QWidget* current = window()->focusWidget();
    if (!frame || frame->windowType() != Qt::SubWindow || !current || !isAncestorOf(current))
        return QWidget::focusNextPrevChild(next);
    QWidget* stop = nextTabStop(current, next, this);
    if (!stop || isAncestorOf(stop))
        return QWidget::focusNextPrevChild(next); // the next stop is in the view: the usual move
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool ChildView::eventFilter(QObject* watched, QEvent* event)
{
    // The subwindow holds the focus itself when no control of the view can take
    // it (off line, everything disabled): Tab goes on from there all the same.
    QWidget* frame = parentWidget();
    if (watched == frame && event->type() == QEvent::KeyPress && window()->focusWidget() == frame) {
        if (const int direction = tabDirection(static_cast<QKeyEvent*>(event))) {
            if (QWidget* stop = nextTabStop(frame, direction > 0, this)) {
                stop->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChildView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (parentWidget() && parentWidget()->windowType() == Qt::SubWindow)
        parentWidget()->installEventFilter(this);
    if (!event->spontaneous() && !m_refreshActive)
        startRefresh();
}

void ChildView::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        endRefresh();
    QWidget::hideEvent(event);
}

void ChildView::closeEvent(QCloseEvent* event)
{
    endRefresh();
    QWidget::closeEvent(event);
}

void ChildView::suspendEntryFields(bool suspended)
{
    for (EntryField* field : findChildren<EntryField*>())
        field->setSuspended(suspended);
}

void ChildView::presentQuietly(const std::function<void()>& present)
{
    // A presentation that disables the field being edited moves the focus; that
    // is not the user leaving the field, so it is neither checked nor committed,
    // and the edit ends so that the field shows what the new mode shows. (A
    // window that is not active gets no focus events, hence the look afterwards.)
    // Values read in the other mode are no longer shown.
    m_pendingValues.clear();
    m_displayTimer->stop();
    const auto fields = findChildren<EntryField*>();
    for (EntryField* field : fields)
        field->setLeaveChecks(false);
    present();
    for (EntryField* field : fields) {
        field->setLeaveChecks(true);
        if (!field->ownsFocus())
            field->clearEditing();
    }
}

void ChildView::startRefresh()
{
    if (!m_fieldsWatched) {
        m_fieldsWatched = true;
        for (EntryField* field : findChildren<EntryField*>())
            connect(field, &EntryField::editingChanged, this, [this](bool editing) {
                if (!editing)
                    m_offlinePassDue = true;
            });
    }
    suspendEntryFields(false);
    activate();
    m_onlineShown = false;
    m_offlineShown = false;
    m_passActive = false;
    m_tabChanged = false;
    m_offlinePassDue = true;
    m_refreshActive = true;
    ++m_activation;
    // The first step at once, so the view is never painted without its presentation.
    step();
    if (m_refreshActive)
        m_timer->start();
}

void ChildView::endRefresh()
{
    m_refreshActive = false;
    m_passActive = false;
    m_reads.clear();
    m_timer->stop();
    m_pendingValues.clear();
    m_displayTimer->stop();
    suspendEntryFields(true);
}

void ChildView::step()
{
    if (!m_refreshActive || m_awaitingRead)
        return;
    // While the frame brings the link in line with the mode, the fault the link
    // still holds may be the one being cleared: the view waits for the outcome.
    if (m_inStep || QApplication::activeModalWidget() || OnlineModePending() ||
        (gRSComm && kolven::linkBusyHere(*gRSComm))) {
        m_timer->setInterval(kPausedPaceMs);
        return;
    }
    QPointer<ChildView> self(this);
    m_inStep = true;
    if (m_passActive)
        onlineStep();
    else
        startCycle();
    if (!self)
        return;
    m_inStep = false;
    setPace();
}

void ChildView::setPace()
{
    if (!m_refreshActive)
        return;
    m_timer->setInterval(online() || m_passActive ? kOnlinePaceMs : kOfflinePaceMs);
}

void ChildView::startCycle()
{
    // A fault stays set until the link is opened again; it takes the
    // application off line once, not in every cycle after that, unless the
    // application is found on line with it (each pass would end at once).
    if (!gRSComm || !gRSComm->CommError)
        m_faultHandled = false;
    if (gRSComm && gRSComm->CommError && (!m_faultHandled || gRSComm->OnlineMode)) {
        m_faultHandled = true;
        gRSComm->OnlineMode = false;
        m_onlineShown = false;
        QPointer<ChildView> self(this);
        ApplyOnlineMode();
        if (!self || !m_refreshActive)
            return;
    }
    beginCycle();

    if (!online()) {
        if (offlinePresentationFollowsEditing() && m_offlineShown && gOfflineEditing != m_offlineEditSeen)
            m_offlineShown = false;
        if (!m_offlineShown) {
            presentQuietly([this] { applyOfflinePresentation(); });
            m_offlineShown = true;
            m_offlineEditSeen = gOfflineEditing;
            m_offlinePassDue = true;
        }
        m_onlineShown = false;
        if (m_offlinePassDue || gDataSet.Values != m_renderedValues) {
            m_offlinePassDue = false;
            m_renderedValues = gDataSet.Values;
            offlinePass();
        }
        return;
    }

    if (!m_onlineShown) {
        presentQuietly([this] { applyOnlinePresentation(); });
        m_onlineShown = true;
        m_offlineShown = false;
        return;
    }
    m_offlineShown = false;
    // A pass starts on the tab now shown, so an earlier tab change is used up.
    m_tabChanged = false;
    m_reads = onlinePass();
    m_next = 0;
    m_passActive = !m_reads.empty();
}

void ChildView::onlineStep()
{
    if (!online() || m_next >= m_reads.size()) {
        m_passActive = false;
        return;
    }
    if (m_tabChanged) {
        m_tabChanged = false;
        m_passActive = false;
        return;
    }
    const ViewRead read = m_reads[m_next++];
    const bool wanted = !read.wanted || read.wanted();
    auto result = std::make_shared<ReadResult>();
    QPointer<ChildView> self(this);
    const unsigned activation = m_activation;
    m_awaitingRead = true;
    // No step is due while the read is out: its completion starts the timer again.
    m_resumeTimer = m_timer->isActive();
    m_timer->stop();
    postLinkJob(
        *gRSComm,
        [read, wanted, result](RSComm& link) {
            if (wanted)
                result->value = read.read ? read.read(link) : link.RSRead(read.address);
            result->commError = link.CommError;
            result->refused = link.LastReadRefused();
        },
        [self, read, result, activation] {
            if (self)
                self->readDone(read, *result, activation);
        });
}

void ChildView::readDone(const ViewRead& read, const ReadResult& result, unsigned activation)
{
    m_awaitingRead = false;
    if (!m_refreshActive)
        return;
    if (m_resumeTimer)
        m_timer->start();
    if (activation != m_activation)
        return;
    if (result.commError) {
        m_passActive = false;
        return;
    }
    // The "0" of a read the board refused is no value: the field keeps what it shows.
    if (read.show && !result.refused)
        showValue(read, result.value);
    if (m_next >= m_reads.size())
        m_passActive = false;
}

void ChildView::showValue(const ViewRead& read, const std::string& value)
{
    if (!linkRunner() || m_displayIntervalMs <= 0) {
        read.show(value);
        return;
    }
    m_pendingValues.push_back({read.show, value});
    if (!m_displayTimer->isActive())
        m_displayTimer->start();
}

} // namespace kolven::views
