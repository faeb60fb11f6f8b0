/*
 * Plays an operator at KOLVEN's frame window on two timers. turn() works through a fixed round of
 * actions and passes while a modal window is open or the link is busy; handTurn() ticks beside it
 * and works the Target Board window that holds turn() up. An entry may spread over several turns
 * through m_pendingEntry, and a report is checked on a turn after the one that printed it.
 * Accepted entries go into m_expected and doubtful addresses into m_uncertain, which together give
 * the values the board should hold.
 */
#include "SoakOperator.h"

#include "SoakAnswers.h"

#include "link/RSComm.h"
#include "report/QtReportCommands.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/frame/frmMDIMain.h"
#include "targetboard/core/TargetBoardMonitor.h"
#include "targetboard/frmTargetBoard.h"
#include "views/EntryField.h"
#include "views/ViewContext.h"
#include "views/frmSetup.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <cstdio>

namespace kolven::bench {

namespace {

constexpr int kSetupView = 1;
constexpr int kHandInterval = 500;
// The Target Board Interface stays open this long, then the operator closes it.
constexpr qint64 kTargetBoardOpenMs = 16000;
// A window that has not shown its first values by then is closed anyway.
constexpr qint64 kTargetBoardGiveUpMs = 60000;
// Turns an entry waits for the frame to be the active window again.
constexpr int kActivationTurns = 5;

// sendEvent delivers at once, so when this returns the widget has handled the key and a box it
// raised through the prompter has been answered. The callers count on that when they compare box
// counts and read Editing() straight after.
void sendKey(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        const int key = c == QLatin1Char('-') ? Qt::Key_Minus : Qt::Key_0 + (c.unicode() - u'0');
        sendKey(target, key, QString(c));
    }
}

} // namespace

const char* SoakOperator::actionName(Action action)
{
    switch (action) {
    case Action::View:
        return "view chosen";
    case Action::Tab:
        return "tab chosen";
    case Action::Edit:
        return "set-up entry";
    case Action::WrongEntry:
        return "out-of-range entry";
    case Action::UploadSetup:
        return "upload set-up";
    case Action::DownloadSetup:
        return "download set-up";
    case Action::UploadAll:
        return "upload all";
    case Action::DownloadAll:
        return "download all";
    case Action::Print:
        return "report printed";
    case Action::TargetBoard:
        return "Target Board Interface";
    }
    return "?";
}

SoakOperator::SoakOperator(frmMDIMain& frame, SoakPrompter& prompter, SoakPrintDialogs& print,
                           report::QtReportCommands& report, const QElapsedTimer& runClock, std::uint32_t seed)
    : m_frame(frame), m_prompter(prompter), m_print(print), m_report(report), m_runClock(runClock), m_random(seed)
{
    using A = Action;
    // One round of work; the views, tabs and values within it are drawn at random.
    m_plan = {A::View,      A::Edit,        A::Tab,  A::Edit,          A::Edit,        A::UploadSetup,
              A::View,      A::Edit,        A::Tab,  A::DownloadSetup, A::Edit,        A::WrongEntry,
              A::View,      A::Print,       A::Edit, A::Tab,           A::TargetBoard, A::Edit,
              A::UploadAll, A::DownloadAll, A::View, A::Tab,           A::Edit,        A::Edit};
    connect(&m_turns, &QTimer::timeout, this, &SoakOperator::turn);
    m_hand.setInterval(kHandInterval);
    connect(&m_hand, &QTimer::timeout, this, &SoakOperator::handTurn);
}

void SoakOperator::start(int intervalMs)
{
    m_turns.start(intervalMs);
    m_hand.start();
}

// Both ends can be drawn, and low must not exceed high. The draws come from one seeded generator,
// so an extra draw shifts the later ones.
int SoakOperator::pick(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

std::map<std::string, std::int32_t> SoakOperator::expectedValues() const
{
    std::map<std::string, std::int32_t> expected;
    for (const auto& [address, value] : m_expected) {
        if (!m_uncertain.count(address))
            expected[address] = value;
    }
    return expected;
}

void SoakOperator::turn()
{
    // An action can open a modal window whose event loop lets the timer fire again; the flag keeps
    // a second turn from starting inside the first.
    if (m_inTurn)
        return;
    if (QApplication::activeModalWidget() || (gRSComm && gRSComm->Busy())) {
        ++m_figures.waitedTurns;
        return;
    }
    m_inTurn = true;
    if (m_printPending && !m_report.waitWindow())
        checkPrintOutput();
    if (m_stopping) {
        m_turns.stop();
        m_hand.stop();
        m_inTurn = false;
        emit stopped();
        return;
    }
    if (gRSComm && !gRSComm->OnlineMode) {
        ++m_figures.reconnects;
        triggerAction("mnuViewOnline");
    } else {
        // An entry whose view or tab was chosen on the last turn goes first.
        const Action action = m_pendingEntry ? *m_pendingEntry : m_plan[m_next++ % m_plan.size()];
        // Counted when it is taken from the plan, so an entry that needs three turns counts once.
        if (!m_pendingEntry)
            ++m_figures.actions[action];
        run(action);
        emit acted(action);
    }
    m_inTurn = false;
}

void SoakOperator::run(Action action)
{
    switch (action) {
    case Action::View: {
        // Draws one of the four views except the current one: with view 1 shown, 0, 1 and 2 become
        // 0, 2 and 3.
        int index = pick(0, 2);
        if (index >= m_frame.currentView())
            ++index;
        chooseView(index);
        break;
    }
    case Action::Tab:
        chooseTab();
        break;
    case Action::Edit:
        editSetup(false);
        break;
    case Action::WrongEntry:
        editSetup(true);
        break;
    case Action::UploadSetup:
        transfer(true, kolven::kSelectSetup);
        break;
    case Action::DownloadSetup:
        transfer(false, kolven::kSelectSetup);
        break;
    case Action::UploadAll:
        transfer(true, kolven::kSelectAll);
        break;
    case Action::DownloadAll:
        transfer(false, kolven::kSelectAll);
        break;
    case Action::Print:
        print();
        break;
    case Action::TargetBoard:
        openTargetBoard();
        break;
    }
}

// Finds an action of the frame by object name and, unless data is negative, by its number too. The
// first match ends the search; if it is disabled, nothing happens.
void SoakOperator::triggerAction(const char* name, int data)
{
    for (QAction* action : m_frame.findChildren<QAction*>(QString::fromLatin1(name))) {
        if (data < 0 || action->data().toInt() == data) {
            if (action->isEnabled())
                action->trigger();
            return;
        }
    }
}

void SoakOperator::chooseView(int index)
{
    triggerAction("mnuWindowForm", index);
}

void SoakOperator::chooseTab()
{
    QWidget* view = m_frame.currentViewWidget();
    if (!view)
        return;
    std::vector<QTabBar*> bars;
    for (QTabBar* bar : view->findChildren<QTabBar*>()) {
        // A bar with a single tab is left out, because the draw below needs another tab to go to:
        // pick(0, count - 2) would run from 0 to -1.
        if (bar->isVisible() && bar->isEnabled() && bar->count() > 1)
            bars.push_back(bar);
    }
    if (bars.empty()) {
        chooseView(kSetupView);
        return;
    }
    QTabBar* bar = bars[static_cast<std::size_t>(pick(0, static_cast<int>(bars.size()) - 1))];
    int index = pick(0, bar->count() - 2);
    if (index >= bar->currentIndex())
        ++index;
    bar->setCurrentIndex(index);
}

void SoakOperator::editSetup(bool outOfRange)
{
    // As a person does: the view and the tab are chosen first, and the typing
    // starts on a later turn, once the refresh has shown the tab's values. (A
    // field entered before that holds the text of a tab not read yet, and
    // leaving it writes that text.)
    if (m_frame.currentView() != kSetupView) {
        chooseView(kSetupView);
        m_pendingEntry = outOfRange ? Action::WrongEntry : Action::Edit;
        return;
    }
    auto* setup = qobject_cast<frmSetup*>(m_frame.currentViewWidget());
    if (!setup)
        return;
    // Only a fresh entry draws a tab. One carried over has its view or tab already, and drawing
    // again could put it off time after time.
    if (!m_pendingEntry) {
        const int tab = pick(0, 2);
        if (tab != setup->tbsSetup->currentIndex()) {
            setup->tbsSetup->setCurrentIndex(tab);
            m_pendingEntry = outOfRange ? Action::WrongEntry : Action::Edit;
            return;
        }
    }
    m_pendingEntry.reset();
    const int index = pick(setup->FirstIndex(), setup->LastIndex());
    kolven::views::EntryField* field = setup->setupFields[static_cast<std::size_t>(index)];
    QLineEdit* text = setup->txtSetup[static_cast<std::size_t>(index)];
    // Off line (or with a link fault) an entry only changes the working data set.
    if (!kolven::views::controllerWritable() || !text->isEnabled() || !text->isVisible()) {
        ++m_figures.editsNotWritable;
        return;
    }
    // A window that lost the activation (to a dialog that has closed) gets it
    // back from the window system on a later turn; the entry waits for it.
    if (QApplication::activeWindow() != m_frame.window()) {
        ++m_figures.activations;
        m_frame.activateWindow();
        // Waits one to five keep the entry for the next turn; the sixth gives it up as a focus
        // failure. The count goes back to zero once the window is found active.
        if (++m_activationWaits <= kActivationTurns)
            m_pendingEntry = outOfRange ? Action::WrongEntry : Action::Edit;
        else
            ++m_figures.focusFailures;
        return;
    }
    m_activationWaits = 0;
    text->setFocus(Qt::MouseFocusReason);
    if (!field->ownsFocus() || !field->Editing()) {
        ++m_figures.focusFailures;
        return;
    }
    const std::string address = setup->addressTable()[static_cast<std::size_t>(index)];
    const std::size_t boxesBefore = m_prompter.count();

    if (outOfRange) {
        typeText(text, QString::number(field->maximum() + 1));
        sendKey(text, Qt::Key_Tab);
        // Refused means both that a box came up and that the field is still being edited after
        // Tab. Either one alone counts as not refused, which fails the run.
        const bool refused = m_prompter.count() > boxesBefore && field->Editing();
        ++(refused ? m_figures.wrongEntriesRefused : m_figures.wrongEntriesNotRefused);
        // Escape twice: the value as it was, and out of the field.
        sendKey(text, Qt::Key_Escape);
        sendKey(text, Qt::Key_Escape);
        if (!refused)
            m_uncertain.insert(address);
        return;
    }

    // The canfeed speeds stay where the line can run; the rest anywhere in the field's range.
    int low = field->minimum();
    int high = field->maximum();
    if (address == "W1092") {
        low = 500;
        high = 700;
    } else if (address == "W1094") {
        low = 900;
        high = 1100;
    }
    const int current = text->text().toInt();
    // Draws from one value fewer and steps over the current one, so the entry changes the field.
    // With 500 to 700 and 600 showing, 500 to 599 stay and 600 to 699 become 601 to 700.
    int value = pick(low, high - 1);
    if (value >= current)
        ++value;
    value = std::clamp(value, low, high);
    typeText(text, QString::number(value));
    sendKey(text, Qt::Key_Tab);

    const bool boxed = m_prompter.count() != boxesBefore;
    // All of these must hold: no box, the field left, and a link without an error or a failed
    // write. Only then is the board held to the value.
    const bool accepted = !boxed && !field->Editing() && gRSComm && !gRSComm->CommError && !gRSComm->LastWriteFailed();
    if (accepted) {
        if (m_verbose)
            std::fprintf(stderr, "          %s := %d\n", address.c_str(), value);
        ++m_figures.editsAccepted;
        m_edits.push_back({m_runClock.elapsed() / 1000.0, address, value});
        // A later entry at the same address replaces the earlier value, and its success settles
        // the doubt left by a failed one.
        m_expected[address] = value;
        m_uncertain.erase(address);
    } else {
        // Counts each entry that was not accepted, also one that failed on the link without a box.
        // The address stays out of expectedValues() until a later entry there is accepted.
        ++m_figures.editsWithBox;
        m_uncertain.insert(address);
        if (field->Editing()) {
            sendKey(text, Qt::Key_Escape);
            sendKey(text, Qt::Key_Escape);
        }
    }
}

void SoakOperator::transfer(bool upload, int selection)
{
    triggerAction(upload ? "mnuFileUploadData" : "mnuFileDownloadData", selection);
}

void SoakOperator::print()
{
    // The old PDF goes first, as each report is written to the same name; a file found later must
    // then come from this print.
    QFile::remove(m_print.pdfFile());
    m_printPending = true;
    triggerAction("mnuFilePrint");
}

void SoakOperator::checkPrintOutput()
{
    m_printPending = false;
    const QFileInfo pdf(m_print.pdfFile());
    ++(pdf.exists() && pdf.size() > 0 ? m_figures.printsWritten : m_figures.printsMissing);
}

void SoakOperator::openTargetBoard()
{
    triggerAction("mnuViewTargetBoardStatus");
}

void SoakOperator::handTurn()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A different modal window, or none, starts the timing and the tick count afresh, so the
    // limits below apply to each window by itself.
    if (modal != m_modal.data()) {
        m_modal = modal;
        m_modalOpen.restart();
        m_handTicks = 0;
    }
    if (!modal)
        return;
    m_figures.longestModalSeconds = std::max(m_figures.longestModalSeconds, m_modalOpen.elapsed() / 1000.0);
    auto* board = qobject_cast<frmTargetBoard*>(modal);
    // Other modal windows are only timed here, not worked. While the link is busy the Target Board
    // window is left alone and the tick does not count.
    if (!board || (gRSComm && gRSComm->Busy()))
        return;
    ++m_handTicks;
    const bool ready = board->monitor() && board->monitor()->FirstPassDone();
    if (!ready) {
        if (m_modalOpen.elapsed() > kTargetBoardGiveUpMs)
            board->cmdOk->click();
        return;
    }
    if (board->cmdResetFaults->isEnabled()) {
        if (board->cmdResetFaults->isVisible()) {
            ++m_figures.faultResets;
            board->cmdResetFaults->click();
            return;
        }
        // The button is on another tab: the operator goes there first.
        for (std::size_t k = 0; k < board->fraTargetBoard.size(); ++k) {
            // The frames are indexed as the tabs are, so k is the tab to choose; the click follows
            // on a later tick.
            if (board->fraTargetBoard[k] && board->fraTargetBoard[k]->isAncestorOf(board->cmdResetFaults))
                board->tabTargetBoard->setCurrentIndex(static_cast<int>(k));
        }
        return;
    }
    if (m_modalOpen.elapsed() > kTargetBoardOpenMs) {
        board->cmdOk->click();
        return;
    }
    // Every fourth counted tick moves on a tab, about every 2 s at 500 ms a tick.
    if (m_handTicks % 4 == 0) {
        QTabBar* tabs = board->tabTargetBoard;
        // Looks onward from the current tab and wraps round: with four tabs and tab 3 shown it
        // tries 0, 1 and 2, and takes the first that is enabled and visible.
        for (int step = 1; step < tabs->count(); ++step) {
            const int next = (tabs->currentIndex() + step) % tabs->count();
            if (tabs->isTabEnabled(next) && tabs->isTabVisible(next)) {
                tabs->setCurrentIndex(next);
                ++m_figures.targetBoardTabs;
                break;
            }
        }
    }
}

} // namespace kolven::bench
