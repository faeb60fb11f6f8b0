/*
 * Drives an entry field with simulated keys, clicks and focus changes, and checks which values it
 * commits, which messages it raises and where the focus ends. The tests act on a small window
 * whose field starts at "9" with the range 1 to 36, and whose commit handler appends to a list in
 * call order. Messages go to a scripted prompter that records them instead of opening a box. That
 * prompter is installed before a test builds its window, and the window is destroyed before the
 * prompter is taken out again.
 */
#include "QtTestMain.h"

#include "tests/support/ScriptedPrompter.h"
#include "views/EntryField.h"
#include "views/UpDown.h"
#include "views/ViewContext.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using kolven::views::EntryField;
using kolven::views::EntryFieldRules;

namespace {

// The defaulted equality lets whole commit lists be compared, so a test pins the number and order
// of commits as well as their values and kinds.
struct Commit {
    std::int32_t value;
    EntryField::Commit how;
    bool operator==(const Commit&) const = default;
};

// A window with a focus sink, the field under test, a second text field and a button, in tab order.
class FieldHost : public QWidget {
public:
    // Qt's default tab order follows the order in which the children are created, so creating them
    // in another order would change where Tab and Enter lead.
    explicit FieldHost(EntryFieldRules rules)
    {
        auto* layout = new QVBoxLayout(this);
        sink = new QPushButton(QStringLiteral("-"), this);
        field = new EntryField(std::move(rules), this);
        next = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("&Go"), this);
        layout->addWidget(sink);
        layout->addWidget(field);
        layout->addWidget(next);
        layout->addWidget(button);
        field->setRange(1, 36);
        field->setFocusSink(sink);
        field->setText(QStringLiteral("9"));
        // The handler goes in last, so nothing done while setting up the field can land in
        // `commits`. It captures `this`, which holds because the host is a QWidget and can't be
        // copied or moved.
        field->setCommitHandler([this](std::int32_t value, EntryField::Commit how) {
            commits.push_back({value, how});
        });
    }

    // Key events and focus go to this inner line edit; the checks of `Editing()` and
    // `SavedValue()` go to the field around it.
    QLineEdit* text() const { return field->textField(); }

    QPushButton* sink;
    EntryField* field;
    QLineEdit* next;
    QPushButton* button;
    std::vector<Commit> commits;
};

// Only the title is set. With the other rules at their defaults, an accepted leave commits twice,
// which the tests using these rules expect.
EntryFieldRules setupRules()
{
    EntryFieldRules rules;
    rules.title = "Set-up";
    return rules;
}

// Without the check after the focus has gone, only the one before leaving remains, so an accepted
// leave commits once.
EntryFieldRules singleCheckRules()
{
    EntryFieldRules rules = setupRules();
    rules.checkAfterFocusLost = false;
    rules.snapshot16 = true;
    return rules;
}

} // namespace

// QTest runs the private slots as tests, so the helpers `host()` and `type()` stay in the plain
// private section. A slot ending in `_data` supplies the rows for the test of the same name.
class TestEntryField : public QObject {
    Q_OBJECT

private:
    // Declared before the window so that it is destroyed after it, as members go in reverse order.
    std::unique_ptr<kolven::test::ScriptedPrompter> m_prompter;
    std::unique_ptr<FieldHost> m_host;

    // Builds a fresh window and enters the field as Tab would. The reference holds until the next
    // `host()` call or `cleanup()`.
    FieldHost& host(EntryFieldRules rules = setupRules())
    {
        m_host = std::make_unique<FieldHost>(std::move(rules));
        m_host->show();
        m_host->activateWindow();
        // Qt gives keyboard focus only within the active window, so the wait has to come before
        // the focus is set.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(m_host.get());
        m_host->text()->setFocus(Qt::TabFocusReason);
        return *m_host;
    }

    static void type(QLineEdit* edit, const QString& text)
    {
        // An empty text can't be typed: `keyClicks` would send nothing and the old text would
        // stay. Backspace deletes the selected text instead, which leaves the field empty.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

private slots:
    // Runs before each test and each data row, so the list of prompts starts empty and a test can
    // count from zero.
    void init()
    {
        m_prompter = std::make_unique<kolven::test::ScriptedPrompter>();
        kolven::views::setViewPrompter(m_prompter.get());
    }

    void cleanup()
    {
        // The window goes while the prompter is still installed, so a message raised during its
        // destruction would still have a receiver. Only then is the pointer cleared.
        m_host.reset();
        kolven::views::setViewPrompter(nullptr);
    }

    void leavingChecksTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("accepted");
        // Compared only for accepted rows; the refused ones carry 0 as a filler.
        QTest::addColumn<int>("committed");

        QTest::newRow("inside") << "12" << 1 << 36 << true << 12;
        QTest::newRow("Min") << "1" << 1 << 36 << true << 1;
        QTest::newRow("Max") << "36" << 1 << 36 << true << 36;
        QTest::newRow("Min-1") << "0" << 1 << 36 << false << 0;
        QTest::newRow("Max+1") << "37" << 1 << 36 << false << 0;
        QTest::newRow("digits then letters") << "12abc" << 1 << 36 << false << 0;
        QTest::newRow("empty") << "" << 1 << 36 << false << 0;
        QTest::newRow("blanks around") << "  7 " << 1 << 36 << true << 7;
        QTest::newRow("negative below Min") << "-1" << 0 << 35 << false << 0;
        QTest::newRow("fraction") << "2.5" << 0 << 5 << false << 0;
        QTest::newRow("whole number with a point") << "3.0" << 0 << 5 << true << 3;
        QTest::newRow("exponent form") << "1e2" << 0 << 999 << true << 100;
        // Rounding 5.4 would give 5, which is in range, yet the row is refused: the limits apply
        // to the number as typed.
        QTest::newRow("fraction above Max") << "5.4" << 0 << 5 << false << 0;
    }

    // Tab out of the field: accepted texts commit the rounded number twice (the
    // check before leaving and the one after focus has gone); refused ones show
    // the message, restore the snapshot and keep the focus and the edit.
    void leavingChecksTheText()
    {
        QFETCH(QString, typed);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(bool, accepted);
        QFETCH(int, committed);

        FieldHost& h = host();
        // Changes the limits under a field that has already been entered. The snapshot taken on
        // entry stays 9, even in the rows whose Max is 5.
        h.field->setRange(min, max);
        h.text()->setFocus(Qt::MouseFocusReason);
        QVERIFY(h.text()->hasFocus());
        QCOMPARE(h.field->SavedValue(), 9);
        type(h.text(), typed);
        QTest::keyClick(h.text(), Qt::Key_Tab);

        if (accepted) {
            QVERIFY(m_prompter->prompts.empty());
            const Commit c{committed, EntryField::Commit::Leave};
            QCOMPARE(h.commits, (std::vector<Commit>{c, c}));
            QVERIFY(h.next->hasFocus());
            QVERIFY(!h.field->Editing());
        } else {
            QCOMPARE(m_prompter->prompts.size(), std::size_t(1));
            const auto& box = m_prompter->prompts.front();
            QCOMPARE(box.title, std::string("Set-up"));
            // A fraction within Min..Max is told that only whole numbers go.
            const bool fraction = typed.contains(QLatin1Char('.')) && typed.toDouble() <= max;
            // For 0 to 5, typing 2.5 gives "Only a Whole Number Between 0 and 5 can be Entered",
            // while 5.4 gives "Only a Number Between 0 and 5 can be Entered".
            QCOMPARE(box.text, std::string(fraction ? "Only a Whole Number Between " : "Only a Number Between ") +
                                   std::to_string(min) + " and " + std::to_string(max) + " can be Entered");
            QVERIFY(box.buttons == kolven::Buttons::Ok);
            QVERIFY(box.icon == kolven::Icon::Information);
            QVERIFY(h.commits.empty());
            QVERIFY(h.text()->hasFocus());
            // The snapshot comes back without being checked itself: with the range 0 to 5 the
            // field still shows 9.
            QCOMPARE(h.text()->text(), QStringLiteral("9"));
            QCOMPARE(h.text()->selectedText(), QStringLiteral("9"));
            QVERIFY(h.field->Editing());
        }
    }

    void mainDisplayRulesCheckOnce()
    {
        EntryFieldRules rules = singleCheckRules();
        rules.title = "Q.C. Blow-off";
        // Replaces the standard wording. It ignores the minimum it is passed and writes a fixed 1,
        // which matches the range set below.
        rules.message = [](std::int32_t, std::int32_t max) {
            return "Only a Number Between 1 and " + std::to_string(max) + " can be Entered";
        };
        FieldHost& h = host(rules);
        h.field->setRange(1, 24);
        type(h.text(), "20");
        QTest::keyClick(h.text(), Qt::Key_Tab);
        QCOMPARE(h.commits, (std::vector<Commit>{{20, EntryField::Commit::Leave}}));

        h.text()->setFocus(Qt::TabFocusReason);
        type(h.text(), "30");
        QTest::keyClick(h.text(), Qt::Key_Return);
        QCOMPARE(m_prompter->prompts.size(), std::size_t(1));
        QCOMPARE(m_prompter->prompts[0].title, std::string("Q.C. Blow-off"));
        QCOMPARE(m_prompter->prompts[0].text, std::string("Only a Number Between 1 and 24 can be Entered"));
        // The restored text is 20, not the initial 9, because coming back into the field took a
        // new snapshot.
        QCOMPARE(h.text()->text(), QStringLiteral("20"));
        QVERIFY(h.text()->hasFocus());
    }

    // Return leaves by the same path as Tab: the focus goes to the next field and the value is
    // committed by both checks.
    void enterMovesOnAndCommits()
    {
        FieldHost& h = host();
        type(h.text(), "12");
        QTest::keyClick(h.text(), Qt::Key_Return);
        QVERIFY(h.next->hasFocus());
        const Commit c{12, EntryField::Commit::Leave};
        QCOMPARE(h.commits, (std::vector<Commit>{c, c}));
    }

    // 30 is a valid entry, so the return to 9 comes from Escape and not from a refusal. The edit
    // stays open, and the field remembers that one Escape has been pressed.
    void escapeOnceRestoresAndKeepsTheFocus()
    {
        FieldHost& h = host();
        type(h.text(), "30");
        QTest::keyClick(h.text(), Qt::Key_Escape);
        QCOMPARE(h.text()->text(), QStringLiteral("9"));
        QCOMPARE(h.text()->selectedText(), QStringLiteral("9"));
        QVERIFY(h.text()->hasFocus());
        QVERIFY(h.field->EscapePending());
        QVERIFY(h.field->Editing());
        QVERIFY(h.commits.empty());
    }

    // The second Escape leaves to the sink, and leaving commits the restored value.
    void escapeTwiceLeavesToTheSink()
    {
        FieldHost& h = host();
        type(h.text(), "30");
        QTest::keyClick(h.text(), Qt::Key_Escape);
        QTest::keyClick(h.text(), Qt::Key_Escape);
        QCOMPARE(h.text()->text(), QStringLiteral("9"));
        // The focus goes to the sink, not to the next field in tab order as after Tab or Return.
        QVERIFY(h.sink->hasFocus());
        QVERIFY(!h.field->Editing());
        QVERIFY(!h.field->EscapePending());
        const Commit c{9, EntryField::Commit::Leave};
        QCOMPARE(h.commits, (std::vector<Commit>{c, c}));
    }

    void keyBetweenEscapesStartsTheCountAgain()
    {
        FieldHost& h = host();
        type(h.text(), "30");
        QTest::keyClick(h.text(), Qt::Key_Escape);
        // The 5 replaces the restored text and clears the pending Escape. The Escape after it
        // therefore counts as a first one: it restores 9 and stays in the field instead of leaving
        // to the sink.
        QTest::keyClick(h.text(), Qt::Key_5);
        QVERIFY(!h.field->EscapePending());
        QTest::keyClick(h.text(), Qt::Key_Escape);
        QVERIFY(h.text()->hasFocus());
        QVERIFY(h.field->EscapePending());
        QCOMPARE(h.text()->text(), QStringLiteral("9"));
        QVERIFY(h.commits.empty());
    }

    // A click into the field takes a new snapshot, typed changes included.
    void clickSnapshotsTheTextAgain()
    {
        FieldHost& h = host();
        type(h.text(), "15");
        QTest::mouseClick(h.text(), Qt::LeftButton);
        QCOMPARE(h.field->SavedValue(), 15);
        QCOMPARE(h.text()->selectedText(), QStringLiteral("15"));
        // Replaces the 15 that the click selected. Escape then goes back to 15, the text at the
        // click, and not to the 9 from the first entry.
        type(h.text(), "3");
        QTest::keyClick(h.text(), Qt::Key_Escape);
        QCOMPARE(h.text()->text(), QStringLiteral("15"));
    }

    // A commit is expected exactly where the shown text differs from the start. "abc" stepped down
    // ends at Min and commits 1, while "1" stepped down also ends at 1 but commits nothing.
    void arrowsCommitAtOnce_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("committed");

        QTest::newRow("up") << "9" << true << "10" << true;
        QTest::newRow("down") << "9" << false << "8" << true;
        QTest::newRow("up at Max stays") << "36" << true << "36" << false;
        QTest::newRow("down at Min stays") << "1" << false << "1" << false;
        QTest::newRow("above Max comes back to Max") << "99" << true << "36" << true;
        QTest::newRow("no number steps from Min") << "abc" << false << "1" << true;
    }

    void arrowsCommitAtOnce()
    {
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, shown);
        QFETCH(bool, committed);

        FieldHost& h = host();
        h.text()->setText(start);
        QTest::mouseClick(up ? h.field->upDown()->upButton() : h.field->upDown()->downButton(), Qt::LeftButton);
        QCOMPARE(h.text()->text(), shown);
        // Arrows bring the value into range instead of refusing it, so even a start of 99 raises
        // no message.
        QVERIFY(m_prompter->prompts.empty());
        if (committed) {
            // A single commit of the kind `Arrows`: the move of the focus to the sink that goes
            // with it adds no `Leave` commit.
            QCOMPARE(h.commits, (std::vector<Commit>{{shown.toInt(), EntryField::Commit::Arrows}}));
            QVERIFY(h.sink->hasFocus());
            QVERIFY(!h.field->Editing());
        } else {
            QVERIFY(h.commits.empty());
        }
    }

    // The Up and Down keys are no arrows: no step, no commit, the focus and the edit stay.
    void upAndDownKeysAreNoArrows()
    {
        FieldHost& h = host();
        QTest::mouseClick(h.text(), Qt::LeftButton);
        QTest::keyClick(h.text(), Qt::Key_Up);
        QTest::keyClick(h.text(), Qt::Key_Down);
        QCOMPARE(h.text()->text(), QStringLiteral("9"));
        QVERIFY(h.commits.empty());
        QVERIFY(h.text()->hasFocus());
        QVERIFY(h.field->Editing());
    }

    // A presentation that takes the focus away (disabling the field) ends the
    // edit without a check or a commit; one that leaves the focus ends nothing.
    void presentationTakingTheFocusEndsTheEdit()
    {
        FieldHost& h = host();
        QTest::mouseClick(h.text(), Qt::LeftButton);
        // 99 is out of range, so a check made on the way out would show up as a prompt.
        type(h.text(), "99");
        h.field->setLeaveChecks(false);
        QVERIFY(h.field->Editing());
        // Qt takes the focus from a widget that is disabled. Doing it between the two
        // `setLeaveChecks` calls marks the loss as caused by the presentation and not by the user.
        h.text()->setEnabled(false);
        h.field->setLeaveChecks(true);
        QVERIFY(!h.text()->hasFocus());
        QVERIFY(!h.field->Editing());
        QVERIFY(m_prompter->prompts.empty());
        QVERIFY(h.commits.empty());
    }

    // A click on a button is checked before the button acts; a refusal keeps
    // the focus and the click never reaches the button.
    void clickElsewhereIsCheckedFirst()
    {
        FieldHost& h = host();
        QSignalSpy clicked(h.button, &QPushButton::clicked);
        type(h.text(), "99");
        QTest::mouseClick(h.button, Qt::LeftButton);
        QCOMPARE(m_prompter->prompts.size(), std::size_t(1));
        QVERIFY(h.text()->hasFocus());
        QCOMPARE(clicked.count(), 0);
        QVERIFY(h.commits.empty());

        // The refusal put back 9 and selected it, so these keys replace it and the field holds 20,
        // not 920.
        type(h.text(), "20");
        QTest::mouseClick(h.button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(h.button->hasFocus());
        const Commit c{20, EntryField::Commit::Leave};
        QCOMPARE(h.commits, (std::vector<Commit>{c, c}));
    }

    void accessKeyIsCheckedFirst()
    {
        FieldHost& h = host();
        type(h.text(), "99");
        // Alt+G is the access key that Qt derives from the "&Go" caption.
        QTest::keyClick(h.text(), Qt::Key_G, Qt::AltModifier);
        QCOMPARE(m_prompter->prompts.size(), std::size_t(1));
        QVERIFY(h.text()->hasFocus());
        // An access key first presses the button down and clicks it a moment later, so a count of
        // clicks could still be zero here even if the key had got through.
        QVERIFY(!h.button->isDown());
    }

    // Focus taken away without the check before leaving (here by the program)
    // is checked after it has gone, and a refusal brings the focus back.
    void focusTakenAwayIsCheckedAfterwards()
    {
        FieldHost& h = host();
        type(h.text(), "0");
        h.next->setFocus(Qt::OtherFocusReason);
        // One message only, although the focus moves twice, out of the field and back into it.
        QCOMPARE(m_prompter->prompts.size(), std::size_t(1));
        QVERIFY(h.text()->hasFocus());
        QCOMPARE(h.text()->text(), QStringLiteral("9"));
        QVERIFY(h.commits.empty());
    }

    // `refreshText` returns whether it took the new text. During the edit it refuses 33 and keeps
    // the typed 15; once Tab has ended the edit, the same call succeeds.
    void refreshLeavesAnEditAlone()
    {
        FieldHost& h = host();
        type(h.text(), "15");
        QVERIFY(!h.field->refreshText(QStringLiteral("33")));
        QCOMPARE(h.text()->text(), QStringLiteral("15"));
        QTest::keyClick(h.text(), Qt::Key_Tab);
        QVERIFY(h.field->refreshText(QStringLiteral("33")));
        QCOMPARE(h.text()->text(), QStringLiteral("33"));
    }

    void suspendedFieldNeitherChecksNorCommits()
    {
        FieldHost& h = host();
        type(h.text(), "99");
        h.field->setSuspended(true);
        // Suspending ends the open edit at once, so the 99 is neither checked nor brought back
        // when the focus moves on.
        QVERIFY(!h.field->Editing());
        h.next->setFocus(Qt::OtherFocusReason);
        QVERIFY(h.next->hasFocus());
        QVERIFY(m_prompter->prompts.empty());
        QVERIFY(h.commits.empty());
    }

    // A view being shown moves the focus into its first field while the field is
    // suspended: no entry, so the refresh goes on and leaving commits nothing;
    // the first key starts the edit from the text shown then.
    void focusArrivingWhileSuspendedIsNoEntry()
    {
        FieldHost& h = host();
        h.sink->setFocus(Qt::OtherFocusReason);
        // `host()` has already entered the field, so moving to the sink commits the 9. Clearing
        // the list leaves only what the loop below causes.
        h.commits.clear();
        // The first pass leaves without typing and must commit nothing; the second types 12. The
        // list compared at the end spans both passes, so a stray commit of 30 from the first would
        // fail it.
        for (const bool typed : {false, true}) {
            h.field->setSuspended(true);
            h.text()->setFocus(Qt::TabFocusReason);
            h.field->setSuspended(false);
            QVERIFY(!h.field->Editing());
            QVERIFY(h.field->refreshText(QStringLiteral("30")));
            if (typed) {
                type(h.text(), "12");
                QVERIFY(h.field->Editing());
                // The snapshot is the refreshed 30 that was on show when the first key came, not
                // the text from when the focus arrived.
                QCOMPARE(h.field->SavedValue(), 30);
                QCOMPARE(h.text()->text(), QStringLiteral("12"));
            }
            h.next->setFocus(Qt::OtherFocusReason);
            QVERIFY(h.next->hasFocus());
        }
        // Checked on losing the focus and, by the Set-Up rules, once more after it.
        const Commit c{12, EntryField::Commit::Leave};
        QCOMPARE(h.commits, (std::vector<Commit>{c, c}));
        QVERIFY(m_prompter->prompts.empty());
    }
};

KOLVEN_QTEST_MAIN(TestEntryField)
#include "tst_entryfield.moc"
