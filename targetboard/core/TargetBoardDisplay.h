#pragma once

#include <string>

namespace kolven::targetboard {

// The parts of the ident block in the board: B61424..B61431 (name), B61432, B61433.
enum class IdentPart { Name, Revision, Checksum };

// What the Target Board Interface shows; the monitor tells it what to show and
// when, the window decides how.
class TargetBoardDisplay {
public:
    virtual ~TargetBoardDisplay() = default;

    // The fault pass begins: the ident values and the usable entry fields enabled
    // (which are usable depends on the board type).
    virtual void presentOnline() = 0;
    // Off line: the ident values and the entry fields disabled; their texts stay.
    virtual void presentOffline() = 0;

    virtual void setResetEnabled(bool enabled) = 0;
    virtual void setGoOnlineVisible(bool visible) = 0;
    // The CO-CPU slot caption is shown (R7733 processor boards).
    virtual bool coCpuSlotShown() const = 0;

    // The caption of fault slot 0..5 (lblTargetBoard(slot)).
    virtual void showFaultCaption(int slot, const std::string& caption) = 0;
    // The text box of fault slot 0, 1, 3 (the corrective action), 4 or 5.
    virtual void showFaultText(int slot, const std::string& text) = 0;
    // An ident value read from the board; the name's characters are byte values 0..255.
    virtual void showBoardIdent(IdentPart part, const std::string& text) = 0;
    // A value read for entry field 0..7, as it shows it; the window leaves a field
    // alone that is hidden or disabled or being edited.
    virtual void showFieldValue(int field, const std::string& text) = 0;
    // The computer's time and date.
    virtual void showClock(const std::string& time, const std::string& date) = 0;
};

} // namespace kolven::targetboard
