#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QTimer;
class RSComm;

namespace kolven::views {

// One controller access of an on-line pass: the value at `address` (RSRead), or
// what `read` returns when it is set (PLSPos and the like), handed to `show`.
// A read after which CommError is set ends the pass without calling `show`.
// `read` runs where the link runs (maybe another thread): it touches nothing but
// the link. `wanted`, when set, is asked on the window's thread when the read's
// step comes; false makes no access, and `show` gets an empty text.
struct ViewRead {
    std::string address;
    std::function<void(const std::string& value)> show;
    std::function<std::string(RSComm& link)> read = {};
    std::function<bool()> wanted = {};
};

// The common part of the four child views: the refresh cycle and the on-line
// and off-line presentations.
//
// The cycle runs as steps on the event loop while the view is shown
// (RefreshActive), one controller access per step:
//   1. a cycle begins: a communication fault takes the application off line
//      (OnlineMode False, ApplyOnlineMode), once per fault; beginCycle();
//   2. off line: the off-line presentation unless already shown, then
//      offlinePass() when gDataSet or gOfflineEditing changed (or a pass was
//      requested); checked every 100 ms, so an idle view costs nothing;
//   3. on line: the on-line presentation unless already shown (a step of its
//      own: it may read the controller), then onlinePass() gives the reads of
//      this pass, one per step, without delay; tabChanged() ends a pass before
//      its next read, and the next pass reads what onlinePass() then returns.
// Presentations are applied once on entering a mode; focus that a presentation
// moves out of an entry field (by disabling it) is not checked or committed,
// and that field's edit ends.
// With the link on a thread of its own (a link runner installed), a value read
// is not shown by its completion but kept, and the values kept are shown
// together, in the order they were read, at the display rate (every
// displayIntervalMs(), 66 ms unless set): the window paints the changing values
// about 15 times a second, not after every read. A presentation drops the values
// not shown yet. Without a runner (kolvenctl, the tests) a value is shown with
// its read.
// An entry field whose edit ends makes the next off-line cycle run its pass.
// The cycle pauses while a modal dialog is open or the link is busy. Hiding,
// closing or deleting the view ends it and suspends the view's entry fields
// (their edits end, nothing is committed); showing the view again starts a new
// activation (activate(), then both presentations count as not shown).
//
// Subclasses build their widgets in the constructor and implement the hooks;
// all hooks run on the event loop, never inside another hook.
class ChildView : public QWidget {
    Q_OBJECT
public:
    explicit ChildView(const QString& caption, QWidget* parent = nullptr);
    ~ChildView() override;

    bool RefreshActive() const { return m_refreshActive; }
    bool OnlineShown() const { return m_onlineShown; }
    bool OfflineShown() const { return m_offlineShown; }
    bool OfflineEditSeen() const { return m_offlineEditSeen; }
    bool TabChanged() const { return m_tabChanged; }

    // The focus sink of the view's entry fields: a tiny button "-" with no action.
    QPushButton* cmdDefault() const { return m_cmdDefault; }

    // Runs one step of the refresh cycle now, as the timer does.
    void runRefreshStep();
    QTimer* refreshTimer() const { return m_timer; }

    // How often values read on the link thread are shown; 0 shows each with its read.
    int displayIntervalMs() const { return m_displayIntervalMs; }
    void setDisplayIntervalMs(int ms);
    // Shows the values read and not shown yet, in the order they were read.
    void showPendingValues();
    // The reads of the pass in progress (or of the last one).
    const std::vector<ViewRead>& passReads() const { return m_reads; }

public slots:
    // The mode, the off-line editing switch or the data set may have changed:
    // the next step comes at once and re-renders off-line values.
    void wake();

protected:
    // Activation, before the first cycle (tab 0, ranges, ...).
    virtual void activate() {}
    // Start of every cycle, before the mode is looked at.
    virtual void beginCycle() {}
    virtual void applyOnlinePresentation() = 0;
    virtual void applyOfflinePresentation() = 0;
    // The reads of one on-line pass, in order (the visible tab's only).
    virtual std::vector<ViewRead> onlinePass() = 0;
    // Shows the data set off line; no controller access.
    virtual void offlinePass() {}
    // The off-line presentation depends on gOfflineEditing and is applied again
    // when the switch changes (OfflineEditSeen).
    virtual bool offlinePresentationFollowsEditing() const { return false; }

    // TabChanged = True: the running pass ends before its next read.
    void tabChanged() { m_tabChanged = true; }
    // The next off-line cycle runs offlinePass() even if nothing changed.
    void requestOfflinePass() { m_offlinePassDue = true; }

    // Tab from the view's last control (Shift+Tab from its first), or from the
    // frame's subwindow itself when no control of the view can take the focus,
    // goes on to the frame's controls outside the view, such as the status bar's
    // mode panel, instead of wrapping round inside the subwindow.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startRefresh();
    void endRefresh();
    void step();
    void startCycle();
    void onlineStep();
    struct ReadResult {
        std::string value;
        bool commError = false;
        bool refused = false;
    };
    void readDone(const ViewRead& read, const ReadResult& result, unsigned activation);
    void showValue(const ViewRead& read, const std::string& value);
    void setPace();
    void suspendEntryFields(bool suspended);
    void presentQuietly(const std::function<void()>& present);

    QPushButton* m_cmdDefault;
    QTimer* m_timer;
    QTimer* m_displayTimer;
    int m_displayIntervalMs = 66;
    struct PendingValue {
        std::function<void(const std::string&)> show;
        std::string value;
    };
    std::vector<PendingValue> m_pendingValues;

    bool m_refreshActive = false;
    bool m_onlineShown = false;
    bool m_offlineShown = false;
    bool m_offlineEditSeen = false;
    bool m_tabChanged = false;
    bool m_offlinePassDue = true;
    bool m_inStep = false;
    bool m_fieldsWatched = false;
    bool m_faultHandled = false;
    std::vector<std::int32_t> m_renderedValues;

    std::vector<ViewRead> m_reads;
    std::size_t m_next = 0;
    bool m_passActive = false;
    bool m_awaitingRead = false; // a read was posted to the link and has not completed
    bool m_resumeTimer = false;  // the refresh timer ran when that read was posted
    unsigned m_activation = 0;   // counts startRefresh(): a read completing later belongs to an older one
};

} // namespace kolven::views
