#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;

namespace kolven::views {

class EntryLineEdit;
class UpDown;

// "Only a Number Between " + min + " and " + max + " can be Entered".
std::string rangeMessage(std::int32_t min, std::int32_t max);
// "Only a Whole Number Between " + min + " and " + max + " can be Entered": for a
// fraction typed into a field whose register holds whole numbers.
std::string wholeNumberMessage(std::int32_t min, std::int32_t max);

// What differs between the views that use entry fields.
struct EntryFieldRules {
    // Title of the box that refuses an entry ("Set-up", "Q.C. Blow-off", ...).
    std::string title;
    // Text of that box for the Min and Max the check used.
    std::function<std::string(std::int32_t min, std::int32_t max)> message = rangeMessage;
    // Every register behind an entry field holds whole numbers: a fraction
    // within Min..Max is refused with this text rather than rounded.
    std::function<std::string(std::int32_t min, std::int32_t max)> fractionMessage = wholeNumberMessage;
    // Check a second time once the focus has gone, so a route that skips the
    // check before leaving is checked too; an accepted value is then committed
    // twice. Set-up, shift data and target board: true; Main Display: false.
    bool checkAfterFocusLost = true;
    // SavedValue is 16-bit (Main Display, shift data) instead of 32-bit.
    bool snapshot16 = false;
};

// One editable number: a text field that takes any keystroke and an up/down
// pair bound to it with a Min and a Max.
//
// - Entering the field (focus, every click) snapshots the text's value in
//   SavedValue, sets Editing, clears EscapePending and selects the text.
// - Enter moves on as Tab does. Escape restores SavedValue; a second Escape in
//   a row also ends the edit and moves the focus to the view's focus sink.
// - Leaving checks the text: numeric as a whole, within Min..Max (read at
//   that moment) and a whole number (12.5 is refused with its own message).
//   Accepted: the commit handler gets the value (1e2 gives 100), then Editing ends. Refused: the view's box
//   (through viewPrompter()), SavedValue restored, the focus stays, Editing stays.
//   Leaving by Tab, Enter, a click or an access key is checked before the focus
//   moves; a refusal keeps the click or the key from acting.
// - An arrow steps from the number in the field, clamped to Min..Max, moves the
//   focus to the sink and commits the new value at once; the edit ends.
// - Focus that reaches the field while it is suspended (a view being shown
//   gives it to its first field) is no entry: the refresh goes on showing the
//   controller's value, and leaving commits nothing, until a click enters the
//   field or a key starts the edit.
// - Focus that a view's presentation takes out of the field (by disabling it)
//   ends the edit without a check or a commit, so the refresh shows the field
//   again. The Up and Down keys do nothing special: typing is the keyboard's
//   way to a new number, and a key should not write to the controller.
//
// The commit handler decides what a commit does (store, write, nothing). It
// receives a number, never the typed text: write std::to_string(value).
// A view's refresh must set the text with refreshText(), which leaves a field
// alone while it is being edited.
class EntryField : public QWidget {
    Q_OBJECT
public:
    enum class Commit { Leave, Arrows };
    using CommitHandler = std::function<void(std::int32_t value, Commit how)>;

    explicit EntryField(EntryFieldRules rules, QWidget* parent = nullptr);
    ~EntryField() override;

    // The text field (txtSetup(i), txtSpindleBlowoff, ...) and its arrows (updSetup(i), ...).
    QLineEdit* textField() const;
    UpDown* upDown() const { return m_upDown; }

    // Accessible names of the field, its text field and its arrows; the caption without its "&".
    void setCaption(const QString& caption);

    std::int32_t minimum() const;
    std::int32_t maximum() const;
    void setRange(std::int32_t min, std::int32_t max);
    void setMaximum(std::int32_t max);

    // The control the focus moves to when the field is left by Escape twice or the arrows (cmdDefault).
    void setFocusSink(QWidget* sink) { m_sink = sink; }
    void setCommitHandler(CommitHandler handler) { m_commit = std::move(handler); }

    QString text() const;
    // Sets the text whatever the edit state (presentations, design texts).
    void setText(const QString& text);
    // The refresh's write: sets the text unless Editing; returns whether it did.
    bool refreshText(const QString& text);

    bool Editing() const { return m_editing; }
    // Ends the edit without a check (presentations, unloading).
    void clearEditing() { setEditing(false); }
    // The text field is its window's focus widget (also while the window is not active).
    bool ownsFocus() const;
    // A presentation changed while the user works in the field and the focus
    // stays: the edit starts afresh from the text as it stands (a new snapshot,
    // EscapePending cleared), and the text and its selection are left alone.
    void renewSnapshot();
    bool EscapePending() const { return m_escapePending; }
    std::int32_t SavedValue() const { return m_savedValue; }

    // Runs the check on leaving now, as the validation before focus leaves does;
    // true when the text was accepted (and committed).
    bool checkBeforeLeaving();
    // Moves the focus to `target` the way the pattern leaves a field: the field
    // that has the focus, if any, is checked first and may keep it.
    static bool moveFocusChecked(QWidget* target);

    // While suspended (the view hidden or closing) the field runs no check and
    // commits nothing; suspending also ends the edit.
    void setSuspended(bool suspended);
    // While off, focus leaving the field (a presentation disabling it) is not
    // checked and commits nothing; the edit ends.
    void setLeaveChecks(bool on) { m_leaveChecks = on; }

signals:
    // Editing changed (a view re-shows its values when an edit ends).
    void editingChanged(bool editing);

private:
    friend class EntryLineEdit;
    friend class FocusGuard;

    void enter();
    bool handleKey(int key, const QString& text);
    bool leaveByTab();
    bool focusLost(Qt::FocusReason reason);
    bool runCheck();
    void step(int delta);
    void setEditing(bool on);
    void takeSnapshot();

    EntryFieldRules m_rules;
    EntryLineEdit* m_text;
    UpDown* m_upDown;
    QWidget* m_sink = nullptr;
    CommitHandler m_commit;

    bool m_editing = false;
    bool m_escapePending = false;
    std::int32_t m_savedValue = 0;
    bool m_checkedBeforeLeaving = false;
    bool m_quietLeave = false;
    bool m_checking = false;
    bool m_suspended = false;
    // The focus came while the field was suspended (a view being created or
    // shown moves it into its first field): no entry until a click or a key, so
    // leaving the field checks and commits nothing.
    bool m_focusWithoutEntry = false;
    bool m_leaveChecks = true;
};

} // namespace kolven::views
