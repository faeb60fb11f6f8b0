#include "LinkThreadFaultRows.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/frmMDIMain.h"
#include "views/frmSetup.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <chrono>

namespace kolven::test {

namespace {

using namespace std::chrono_literals;

constexpr int kField = 1;             // W1094 (0x0446)
constexpr std::size_t kElement = 123; // its element in the data set
constexpr int kAddress = 1094;
// Leaving a Set-up field runs its check twice (on Tab, then as the focus goes),
// and each accepted check writes the value.
constexpr int kWritesPerEdit = 2;

const char* const kCommBox = "WARNING - Communication Error!: Cannot Communicate with Target Board.|Verify RS-232 "
                             "Cable is Connected Between|COMM Port and PROG Port.";

// How late the window may answer a timer or a key at any moment of a row.
constexpr double kInputBoundMs = 100;
// The link's box comes when the board has been silent for 1 s + 2 s + 2 s.
constexpr auto kBoxAfter = 5000ms;
constexpr auto kBoxLateBound = 500ms;
// After Retry the link waits out the 2 s it had set, resends, and then waits for
// the replies a board that came back may still owe it (5 s at most).
constexpr int kRecoveryMs = 9000;
// What acts at once: a pulled cable seen, going off line, closing.
constexpr qint64 kAtOnceMs = 250;

double seconds(Duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

void LinkThreadFaultRows::init()
{
    w = std::make_unique<LinkThreadWindow>();
    QVERIFY2(w->problem().empty(), w->problem().c_str());
    QCOMPARE(w->board().control("set W1094 1001"), std::string("ok"));
    gDataSet.Values[kElement] = 555;
    gSavedDataSet = gDataSet;
    QVERIFY(w->goOnline());
    w->showSetupView();
    QVERIFY(w->setupView());
    QTRY_COMPARE_WITH_TIMEOUT(w->setupView()->txtSetup[kField]->text(), QStringLiteral("1001"), 5000);
    before = w->memory();
}

void LinkThreadFaultRows::cleanup()
{
    probe.stop();
    w.reset();
}

void LinkThreadFaultRows::arm(const std::string& command, bool atWrite)
{
    if (atWrite) {
        // The views and the poll read in read mode without a handshake: the first
        // attention byte is the write's, which has sent nothing of its value yet.
        w->onHostByte([](int, int value) { return value == 0xFF; }, command);
    } else if (m_access == Access::StatusPoll) {
        w->onHostByte([](int, int value) { return value == 0x1F; }, command); // B8176 = 0x1FF0
    } else {
        w->onHostByte([](int previous, int value) { return previous == 0x04 && value == 0x46; }, command);
    }
}

void LinkThreadFaultRows::commitEntry()
{
    QLineEdit* edit = w->setupView()->txtSetup[kField];
    QElapsedTimer took;
    took.start();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1234")); // 0x04D2
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY2(took.elapsed() <= kInputBoundMs, qPrintable(QStringLiteral("the edit took %1 ms").arg(took.elapsed())));
    QCOMPARE(gDataSet.Values[kElement], 1234);
}

void LinkThreadFaultRows::editDuringWait()
{
    QTRY_VERIFY_WITH_TIMEOUT(w->firedAt().has_value(), 3000);
    if (!edits())
        return;
    QTest::qWait(300); // into the first silent second
    QVERIFY(!w->linkIdle());
    commitEntry();
}

void LinkThreadFaultRows::waitUntil(Duration intoTheWait)
{
    const auto left = *w->firedAt() + intoTheWait - w->clock.now();
    QTest::qWait(static_cast<int>(std::max<Duration>(left, 0ms) / 1ms));
}

QString LinkThreadFaultRows::offlineValue() const
{
    return edits() ? QStringLiteral("1234") : QStringLiteral("555");
}

QString LinkThreadFaultRows::expectedChanges(int value) const
{
    if (value == 0)
        return {};
    Memory expected = before;
    putWord(expected, kAddress, value);
    return memoryChanges(before, expected);
}

void LinkThreadFaultRows::checkInput()
{
    probe.stop();
    qInfo("input: timer %.1f ms late at most, key waited %.1f ms at most (%d ticks, %d keys)", probe.timerLateMs(),
          probe.keyWaitMs(), probe.ticks(), probe.keys());
    QVERIFY(probe.keys() > 0);
    QVERIFY2(probe.timerLateMs() <= kInputBoundMs, qPrintable(QString::number(probe.timerLateMs())));
    QVERIFY2(probe.keyWaitMs() <= kInputBoundMs, qPrintable(QString::number(probe.keyWaitMs())));
}

void LinkThreadFaultRows::checkWrites(int expected)
{
    QTRY_COMPARE_WITH_TIMEOUT(w->storedWrites(kAddress), expected, 2000);
    // Nothing more comes once the window has let go of the link.
    w->closeWithoutQuestions();
    QTest::qWait(100); // the board's trace of the last bytes, which are answered in 2 ms
    QCOMPARE(w->storedWrites(kAddress), expected);
}

void LinkThreadFaultRows::silentBoard_data()
{
    QTest::addColumn<bool>("retry");   // Retry at the box, the board answering again; else Cancel
    QTest::addColumn<bool>("atWrite"); // the write itself meets the silence

    QTest::newRow("silent, Cancel") << false << false;
    QTest::newRow("silent, Retry, the board back") << true << false;
    if (edits()) {
        QTest::newRow("silent at the write, Cancel") << false << true;
        QTest::newRow("silent at the write, Retry, the board back") << true << true;
    }
}

// The box comes once, 5 s into the silence; Cancel takes the window off line
// with the data set's values shown, Retry goes on on line as if nothing had
// happened. An edit made during the wait (or met by the silence) reaches the
// board after Retry, written as often as any edit and no more, and stays in the
// working data set after Cancel.
void LinkThreadFaultRows::silentBoard()
{
    QFETCH(bool, retry);
    QFETCH(bool, atWrite);

    if (retry) {
        w->prompter.answer(kCommTitle, Answer::Retry);
        w->prompter.during = [this](const Prompt& box) {
            // The board answers again, with a value the window has not seen yet.
            if (box.title == kCommTitle) {
                QCOMPARE(w->board().control("fault none"), std::string("ok"));
                QCOMPARE(w->board().control("set W1094 2002"), std::string("ok"));
            }
        };
    }
    probe.start();
    arm("fault silent", atWrite);
    if (atWrite)
        commitEntry();
    editDuringWait();
    QTRY_VERIFY_WITH_TIMEOUT(!w->prompter.prompts.empty(), 8000);
    const Duration boxAfter = w->prompter.prompts.front().at - *w->firedAt();
    qInfo("box %.3f s after the silence began", seconds(boxAfter));
    QVERIFY(boxAfter >= kBoxAfter - 50ms && boxAfter <= kBoxAfter + kBoxLateBound);

    const bool written = edits() && retry;
    const QString shown = !retry ? offlineValue() : written ? QStringLiteral("1234") : QStringLiteral("2002");
    QElapsedTimer settled;
    settled.start();
    if (retry) {
        const std::string inBoard = shown.toStdString();
        bool offline = false; // at any look during the recovery
        const auto stayedOnline = [&] {
            offline = offline || w->modePanel() != QStringLiteral("ONLINE");
            return !offline;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stayedOnline() && w->board().get("W1094") == inBoard &&
                                     w->setupView()->txtSetup[kField]->text() == shown && !gRSComm->CommError,
                                 kRecoveryMs);
        QVERIFY(!offline);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(w->modePanel(), QStringLiteral("COMM FAULT"), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(w->statusText(), QStringLiteral("System Message:  Comm Fault with K6290"), 1500);
        QTRY_COMPARE_WITH_TIMEOUT(w->setupView()->txtSetup[kField]->text(), shown, 1000);
    }
    qInfo("%s %.3f s after the box", retry ? "on line with fresh values" : "off line", settled.elapsed() / 1000.0);
    checkInput();
    QCOMPARE(boxes(w->prompter), QStringList{kCommBox});
    if (edits()) {
        QCOMPARE(gDataSet.Values[kElement], 1234);
        QVERIFY(gDataSet != gSavedDataSet);
    }
    QCOMPARE(memoryChanges(before, w->memory()), expectedChanges(!retry ? 0 : written ? 1234 : 2002));
    checkWrites(written ? kWritesPerEdit : 0);
}

void LinkThreadFaultRows::pulledCable_data()
{
    QTest::addColumn<bool>("duringWait"); // pulled a second into a wait on a silent board

    QTest::newRow(edits() ? "pulled at the write" : "pulled at the read") << false;
    QTest::newRow("pulled during the wait") << true;
}

// A pulled cable is seen at once, without a box, also while the link waits on a
// silent board; put back, the window goes on line by itself and writes nothing
// it had not written.
void LinkThreadFaultRows::pulledCable()
{
    QFETCH(bool, duringWait);

    probe.start();
    TimePoint pulledAt;
    if (duringWait) {
        arm("fault silent");
        editDuringWait();
        waitUntil(1s);
        pulledAt = w->clock.now();
        QCOMPARE(w->board().control("unplug"), std::string("ok"));
    } else {
        arm("unplug", edits());
        if (edits())
            commitEntry();
        QTRY_VERIFY_WITH_TIMEOUT(w->firedAt().has_value(), 3000);
        pulledAt = *w->firedAt();
    }
    QTRY_COMPARE_WITH_TIMEOUT(w->modePanel(), QStringLiteral("COMM FAULT"), 1000);
    const Duration seen = w->clock.now() - pulledAt;
    qInfo("comm fault shown %.3f s after the cable was pulled", seconds(seen));
    QVERIFY(seen <= std::chrono::milliseconds(kAtOnceMs));
    QTRY_COMPARE_WITH_TIMEOUT(w->statusText(), QStringLiteral("System Message:  Comm Fault with K6290"), 1500);
    QTRY_COMPARE_WITH_TIMEOUT(w->setupView()->txtSetup[kField]->text(), offlineValue(), 1000);

    QCOMPARE(w->board().control("fault none"), std::string("ok")); // a board put back answers
    const std::string replugged = w->board().control("replug");
    QVERIFY2(replugged.rfind("ok ", 0) == 0, replugged.c_str());
    QElapsedTimer back;
    back.start();
    QTRY_COMPARE_WITH_TIMEOUT(w->modePanel(), QStringLiteral("ONLINE"), 5000);
    qInfo("on line by itself %.3f s after the cable was put back", back.elapsed() / 1000.0);
    QTRY_COMPARE_WITH_TIMEOUT(w->setupView()->txtSetup[kField]->text(), QStringLiteral("1001"), 2000);
    checkInput();
    QCOMPARE(boxes(w->prompter), QStringList{});
    QCOMPARE(memoryChanges(before, w->memory()), QString());
    checkWrites(0);
    if (edits())
        QCOMPARE(gDataSet.Values[kElement], 1234);
}

void LinkThreadFaultRows::offlineDuringWait_data()
{
    QTest::addColumn<int>("atMs");   // how long into the wait
    QTest::addColumn<bool>("retry"); // Retry at the box, the board back: off line during the recovery

    QTest::newRow("in the first silent second") << 600 << false;
    QTest::newRow("after the first resend") << 1500 << false;
    // Retry at 5 s; at 7 s the link resends and the board answers, then it waits
    // for the replies the board may still owe (until 12 s at most).
    if (m_access != Access::StatusPoll)
        QTest::newRow("during the recovery after Retry") << 8500 << true;
}

// Going off line during the wait ends it at once, without a box, and so it
// does during the recovery after Retry; an edit queued behind the wait is not
// sent. On line again, the board answers as before.
void LinkThreadFaultRows::offlineDuringWait()
{
    QFETCH(int, atMs);
    QFETCH(bool, retry);

    if (retry) {
        w->prompter.answer(kCommTitle, Answer::Retry);
        w->prompter.during = [this](const Prompt& box) {
            if (box.title == kCommTitle)
                QCOMPARE(w->board().control("fault none"), std::string("ok"));
        };
    }
    probe.start();
    arm("fault silent");
    editDuringWait();
    waitUntil(std::chrono::milliseconds(atMs));
    QVERIFY(!w->linkIdle());
    QElapsedTimer took;
    took.start();
    w->frame().mnuViewOffline_Click();
    QTRY_VERIFY2_WITH_TIMEOUT(w->modePanel() == QStringLiteral("OFFLINE") && w->linkIdle(),
                              qPrintable(w->modePanel() + (w->linkIdle() ? " idle" : " busy")), 1000);
    qInfo("off line and the link idle %lld ms after the click", static_cast<long long>(took.elapsed()));
    QVERIFY(took.elapsed() <= kAtOnceMs);
    QTRY_COMPARE_WITH_TIMEOUT(w->setupView()->txtSetup[kField]->text(), offlineValue(), 1000);
    checkInput();
    const QStringList shown = retry ? QStringList{kCommBox} : QStringList{};
    QCOMPARE(boxes(w->prompter), shown);
    QCOMPARE(memoryChanges(before, w->memory()), QString());

    QCOMPARE(w->board().control("fault none"), std::string("ok"));
    QVERIFY(w->goOnline());
    QTRY_COMPARE_WITH_TIMEOUT(w->setupView()->txtSetup[kField]->text(), QStringLiteral("1001"), 2000);
    QCOMPARE(boxes(w->prompter), shown);
    checkWrites(0);
}

void LinkThreadFaultRows::closingDuringWait_data()
{
    QTest::addColumn<int>("questionOpenMs"); // how long the user takes over "Save Changes to File?"
    QTest::addColumn<bool>("closes");        // No to it; else Cancel, and the window stays

    QTest::newRow("at once") << 0 << true;
    if (edits()) {
        QTest::newRow("the save question open for 5 s") << 5000 << true;
        QTest::newRow("the save question answered Cancel") << 0 << false;
    }
}

// Closing the window during the wait ends the wait and closes at once,
// without the link's box, also while the user thinks over the question about
// the unsaved edit; nothing queued behind the wait is sent. A window that stays
// open after all is off line after the fault, and on line again when asked.
void LinkThreadFaultRows::closingDuringWait()
{
    QFETCH(int, questionOpenMs);
    QFETCH(bool, closes);

    if (questionOpenMs > 0) {
        w->prompter.during = [questionOpenMs](const Prompt& box) {
            // A message box runs the window's events while it is open.
            if (box.title != kCommTitle)
                QTest::qWait(questionOpenMs);
        };
    }
    if (!closes)
        w->prompter.answer("KOLVEN", Answer::Cancel);
    probe.start();
    arm("fault silent");
    editDuringWait();
    waitUntil(600ms);
    checkInput();
    QElapsedTimer took;
    took.start();
    QCOMPARE(w->close(), closes);
    qInfo("%s %lld ms after File > Exit", closes ? "closed" : "stayed", static_cast<long long>(took.elapsed()));
    QVERIFY(took.elapsed() <= kAtOnceMs + questionOpenMs);
    if (closes) {
        QVERIFY(!gRSComm);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(w->modePanel(), QStringLiteral("COMM FAULT"), 1000);
        QCOMPARE(w->board().control("fault none"), std::string("ok"));
        QVERIFY(w->goOnline());
        QTRY_COMPARE_WITH_TIMEOUT(w->setupView()->txtSetup[kField]->text(), QStringLiteral("1001"), 2000);
        QCOMPARE(gDataSet.Values[kElement], 1234);
    }
    QCOMPARE(w->prompter.count(kCommTitle), 0);
    QCOMPARE(memoryChanges(before, w->memory()), QString());
    checkWrites(0);
}

} // namespace kolven::test
