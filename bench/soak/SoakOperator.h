#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

class frmMDIMain;
class QWidget;

namespace kolven::report {
class QtReportCommands;
}

namespace kolven::bench {

class SoakPrompter;
class SoakPrintDialogs;

// Drives the frame window as an operator would, one action per turn of its
// timer: choosing views from the Window menu and tabs, typing set-up values into
// the entry fields, uploading and downloading data sets, opening and closing the
// Target Board Interface (resetting faults it shows), printing the report to a
// PDF file. A turn that finds a window open modally (a transfer, the wait window,
// the Target Board Interface) or the link busy waits for the next one; a hand of
// its own works the Target Board Interface while that window runs.
class SoakOperator : public QObject {
    Q_OBJECT
public:
    enum class Action {
        View,
        Tab,
        Edit,
        WrongEntry,
        UploadSetup,
        DownloadSetup,
        UploadAll,
        DownloadAll,
        Print,
        TargetBoard
    };

    // A value typed into a set-up field and left with Tab.
    struct Edit {
        double seconds;
        std::string address;
        std::int32_t value;
    };

    struct Figures {
        std::map<Action, int> actions;  // actions carried out, by kind
        int editsAccepted = 0;          // accepted by the field, written on line, no box
        int editsWithBox = 0;           // a box came during the entry: not counted as accepted
        int editsNotWritable = 0;       // the link was not writable at that moment: nothing typed
        int wrongEntriesRefused = 0;    // out-of-range entries refused with the range box
        int wrongEntriesNotRefused = 0; // ... that were not refused (a fault)
        int focusFailures = 0;          // the field did not take the focus in the active window
        int activations = 0;            // entries put off until the frame was the active window again
        int printsWritten = 0;          // PDF files written with content
        int printsMissing = 0;          // print jobs that left no PDF file
        int faultResets = 0;            // Reset Faults clicked in the Target Board Interface
        int targetBoardTabs = 0;        // tabs chosen in the Target Board Interface
        int reconnects = 0;             // "Online Data" chosen after the link had gone off line
        int waitedTurns = 0;            // turns that found a modal window or the link busy
        double longestModalSeconds = 0; // the longest a modal window stood open
    };

    SoakOperator(frmMDIMain& frame, SoakPrompter& prompter, SoakPrintDialogs& print, report::QtReportCommands& report,
                 const QElapsedTimer& runClock, std::uint32_t seed);

    // Starts the turns, one every `intervalMs`.
    void start(int intervalMs);
    // Stops at the next turn that finds no window open; stopped() follows.
    void stop() { m_stopping = true; }
    // Writes each accepted entry to standard error.
    void setVerbose(bool on) { m_verbose = on; }

    const Figures& figures() const { return m_figures; }
    // Every accepted edit in order.
    const std::vector<Edit>& edits() const { return m_edits; }
    // The value the board must hold for each address whose last entry was accepted.
    std::map<std::string, std::int32_t> expectedValues() const;
    // Addresses whose last entry had a box: written or not, the board may hold either value.
    const std::set<std::string>& uncertainAddresses() const { return m_uncertain; }
    static const char* actionName(Action action);

signals:
    void stopped();
    // A turn carried out `action` (not sent for turns that waited).
    void acted(kolven::bench::SoakOperator::Action action);

private:
    void turn();
    void handTurn();
    void run(Action action);
    void chooseView(int index);
    void chooseTab();
    void editSetup(bool outOfRange);
    void transfer(bool upload, int selection);
    void print();
    void checkPrintOutput();
    void openTargetBoard();
    void triggerAction(const char* name, int data = -1);
    int pick(int low, int high);

    frmMDIMain& m_frame;
    SoakPrompter& m_prompter;
    SoakPrintDialogs& m_print;
    report::QtReportCommands& m_report;
    const QElapsedTimer& m_runClock;
    std::mt19937 m_random;
    QTimer m_turns;
    QTimer m_hand;
    std::vector<Action> m_plan;
    std::size_t m_next = 0;
    bool m_stopping = false;
    bool m_inTurn = false;
    bool m_printPending = false;
    bool m_verbose = false;
    int m_activationWaits = 0;
    std::optional<Action> m_pendingEntry; // chosen its view or tab, types on the next turn

    QPointer<QWidget> m_modal;
    QElapsedTimer m_modalOpen;
    int m_handTicks = 0;

    Figures m_figures;
    std::vector<Edit> m_edits;
    std::map<std::string, std::int32_t> m_expected;
    std::set<std::string> m_uncertain;
};

} // namespace kolven::bench
