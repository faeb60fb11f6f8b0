#pragma once

#include <array>
#include <string>

namespace kolven::views {

// How the state label of a processor-board row shows what was read.
enum class IOStateShow {
    OnOff, // "ON" when the value is exactly 1, "off" otherwise
    Text,  // the text as read
};

// One row of the processor board frame: caption and state label, each with its tool tip.
struct IOBoardRow {
    const char* caption;
    const char* captionTip;
    const char* designState;
    const char* stateTip;
    const char* address; // what is read; the RPM row reads W112 though its tip names W182
    IOStateShow show;
    bool separatorAbove;
};

inline constexpr const char* kIOBoardFrameCaption = "K6290";

inline constexpr std::array<IOBoardRow, 11> kIOBoardRows{{
    {"IN0:", "Set Passcode", "OFF", "F18", "F18", IOStateShow::OnOff, false},
    {"IN1:", "Can/No Can Sensor", "OFF", "F17", "F17", IOStateShow::OnOff, false},
    {"AIN0:", "Applicator No.1 Drive Speed Output", "0", "W162", "W162", IOStateShow::Text, true},
    {"AIN1:", "Applicator No.2 Drive Speed Output", "0", "W164", "W164", IOStateShow::Text, false},
    {"AOUT0:", "Analog Output 0", "0", "B166", "B166", IOStateShow::Text, true},
    {"AOUT1:", "Analog Output 1", "0", "B167", "B167", IOStateShow::Text, false},
    {"POS:", "Reslover Position", "0", "W180", "W180", IOStateShow::Text, true},
    {"RPM:", "Resolver RPM", "0", "W182", "W112", IOStateShow::Text, false},
    {"Period:", "Resolver Period", "0", "W184", "W184", IOStateShow::Text, false},
    {"SF:", "Resolver Scale Factor", "0", "W186", "W186", IOStateShow::Text, false},
    {"Offset:", "Resolver Offset", "0", "W188", "W188", IOStateShow::Text, false},
}};

// A frame of sixteen bits taken from one word: bit r of the word is row r.
struct IOBitFrame {
    const char* caption;
    const char* captionLabels; // control names, for accessibility and tests
    const char* stateLabels;
    const char* wordAddress;
    int firstByte;
    bool channelCaptions; // "CH00:".."CH17:" and bit addresses as state tips; slot frames otherwise
    std::array<const char*, 16> signalNames;
};

inline constexpr std::array<IOBitFrame, 4> kIOBitFrames{{
    {"Timing",
     "lblTmgChannel",
     "lblTmgChannelState",
     "W170",
     170,
     true,
     {"'A' Trip Cam Timing", "'B' Trip Cam Timing", "'C' Trip Cam Timing", "Cam Reset Timing", "Bad Can Blowoff Timing",
      "Q.C. Blowoff Timing", "Can Gate Timing", "1 Puls Per Can Timing", "spare", "spare", "spare", "spare", "spare",
      "spare", "spare", "spare"}},
    {"Slot0-0",
     "lblSlot00",
     "lblSlot00State",
     "W100",
     100,
     false,
     {"Mandrel No.1 Mark Sensor", "Can On Mandrel Sensor", "Test Mode (from PLC)", "End of Shift (from PLC)",
      "Canfeed Enable (from PLC)", "Main Drive ON (from PLC)", "Alarm Reset (from PLC)", "Manual blowoff (from PLC)",
      "Select-A-Can (1)", "Select-A-Can (2)", "Select-A-Can (4)", "Select-A-Can (8)", "Select-A-Can (10)",
      "Select-A-Can (20)", "Can Check Blowoff", "Set-up Enable"}},
    {"Slot0-1",
     "lblSlot01",
     "lblSlot01State",
     "W110",
     110,
     false,
     {"PC Clock (to PLC)", "Blowoff Data Clock (to PLC)", "Blowoff Data Bit 0 (to PLC)", "Blowoff Data Bit 1 (to PLC)",
      "Blowoff Data Bit 2 (to PLC)", "Alarm Data Bit 0 (to PLC)", "Alarm Data Bit 1 (to PLC)",
      "Canfeed Enable Speed (to PLC)", "Mandrel No.1 (to PLC)", "spare", "spare", "spare", "spare", "Can Gate Solenoid",
      "Bad Can Blowoff Solenoid", "Q.C. Can Blowoff Solenoid"}},
    {"Slot0-2",
     "lblSlot02",
     "lblSlot02State",
     "W120",
     120,
     false,
     {"'A' Trip Cam ON Solenoid", "'A' Trip Cam off Solenoid", "'B' Trip Cam ON Solenoid", "'B' Trip Cam off Solenoid",
      "'C' Trip Cam ON Solenoid", "'C' Trip Cam off Solenoid", "spare", "spare", "spare", "spare", "spare", "spare",
      "spare", "spare", "spare", "spare"}},
}};

// Reads per pass: the eleven board rows, then the four bit words.
constexpr int kIOStatusReads = static_cast<int>(kIOBoardRows.size() + kIOBitFrames.size());

// The address read at step i (0..14) of a pass.
std::string ioStatusAddress(int i);
// Caption of bit row r of a frame: "CH00:".."CH17:" or "(B100.0)    0:".."(B101.7)  17:".
std::string ioBitCaption(const IOBitFrame& frame, int row);
// Tool tip of the state label of bit row r: the bit address in the timing frame, empty in the slots.
std::string ioBitStateTip(const IOBitFrame& frame, int row);

// A discrete input is on only when the value read is exactly 1; text that is no number counts as 0.
bool ioInputOn(const std::string& value);
// Bit `bit` (0..15) of a word read as text; 32768 and -32768 both have bit 15 set.
bool ioWordBitOn(const std::string& value, int bit);

} // namespace kolven::views
