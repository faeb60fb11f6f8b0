#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kolven::targetboard {

// The code a slot shows while the link has failed: the link error's own code.
inline constexpr const char* kLinkErrorCode = "42";

// One read of the fault pass: the register and what its value means.
enum class FaultSlotRole { CurrentFault, LastFault, CoCpuSlot, CorrectiveAction, CurrentCommError, LastCommError };
struct FaultSlot {
    const char* address;
    FaultSlotRole role;
};
// The six reads in their order: B8176, B8177, B8175, B8177 again (for the
// corrective action), B8179, B8178.
inline constexpr std::array<FaultSlot, 6> kFaultSlots = {{
    {"B8176", FaultSlotRole::CurrentFault},
    {"B8177", FaultSlotRole::LastFault},
    {"B8175", FaultSlotRole::CoCpuSlot},
    {"B8177", FaultSlotRole::CorrectiveAction},
    {"B8179", FaultSlotRole::CurrentCommError},
    {"B8178", FaultSlotRole::LastCommError},
}};
inline constexpr int kCoCpuSlot = 2;
inline constexpr int kCorrectiveActionSlot = 3;

// "Reset Faults" clears these, in this order: last and current comm error, last and current fault.
inline constexpr std::array<const char*, 4> kResetOrder = {"B8178", "B8179", "B8177", "B8176"};

// A read value (decimal text) as a code: the whole number in upper-case
// hexadecimal, at least two digits (10 gives "0A", 66 "42", 0 "00").
std::string faultCodeText(const std::string& valueText);

// The value of a code text read as hexadecimal; 0 for an empty text.
std::uint64_t codeValue(const std::string& codeText);

// The corrective action for the last fault's code text.
std::string correctiveAction(const std::string& codeText);

// The caption of a slot for its code text: "Current Fault: Code = 0AH" and the
// like; "CO-CPU Slot: " + the code's value in decimal for the slot; for the
// corrective-action slot the fault it explains, "Corrective Action for Last Fault 45H:".
std::string faultCaption(int slot, const std::string& codeText);
// The caption of a slot without a code, as the window shows it before the first
// pass and while the board cannot be reached ("Current Fault:").
std::string faultCaptionWithoutCode(int slot);

// The texts in the boxes while the board cannot be reached.
inline constexpr const char* kCannotCommunicate = "Cannot Communicate with Target Board.";

// The question before the reset.
inline constexpr const char* kResetTitle = "WARNING - Fault Code Reset!";
inline constexpr const char* kResetQuestion = "Target Board will be reinitialized.\r\n\r\nDo you wish to continue?";

} // namespace kolven::targetboard
