#pragma once

#include "BoardClock.h"
#include "FaultCodes.h"

#include "base/TextFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RSComm;
namespace kolven {
class Prompter;
}

namespace kolven::targetboard {

class TargetBoardDisplay;

// The monitor loop of the Target Board Interface as steps, at most one
// controller access each, so that the window's events run between two accesses.
//
// The first step tries to go on line (as "Go Online" does). Each cycle after it:
//   1. a communication fault found while on line takes the application off line;
//   2. off line: the off-line presentation once, and the cycle ends;
//      on line: the fault pass once per on-line period (the six fault slots, the
//      texts and the corrective action, the CO-CPU slot once more, the ten ident
//      bytes; one step per read), then the eight entry-field registers, one
//      step each, for as long as the link stays on line. Once a second the
//      current fault and comm error (B8176, B8179) are read again; when either
//      differs from what the pass showed, the pass runs again;
//   3. the computer's clock is shown when its second has changed.
// A step that finds the link busy does nothing and asks to wait. stop() ends the
// loop: no step reads or writes after it.
class TargetBoardMonitor {
public:
    // When the next step wants its turn: at once (the link was used or there is
    // more to do), after an idle pause (off line, nothing to do), after a short
    // wait (the link is busy), never (stopped), or when the step's read, posted as a
    // link job, has completed: then the resume handler gets the step's Next.
    enum class Next { Now, Idle, Wait, Finished, Pending };
    using WallClock = std::function<WallTime()>;

    TargetBoardMonitor(RSComm& link, Prompter& prompter, TargetBoardDisplay& display, WallClock clock);

    Next step();
    // Gets the Next of a step that returned Pending, on the caller's thread.
    void setResumeHandler(std::function<void(Next)> resume) { m_resume = std::move(resume); }
    ~TargetBoardMonitor();
    TargetBoardMonitor(const TargetBoardMonitor&) = delete;
    TargetBoardMonitor& operator=(const TargetBoardMonitor&) = delete;
    // "Ok" or closing the window: the loop ends (RefreshActive False).
    void stop() { m_refreshActive = false; }

    bool RefreshActive() const { return m_refreshActive; }
    bool FirstPassDone() const { return m_firstPassDone; }
    bool OfflineShown() const { return m_offlineShown; }
    // The code texts of the last fault pass, slots 0..5.
    const std::array<std::string, 6>& FaultCodeText() const { return m_codes; }

    // "Go Online": when off line, clears the fault and applies the on-line mode.
    void goOnline();
    // "Reset Faults": asks first; on Yes clears the four codes and runs the fault pass again.
    void resetFaults();
    // "Set to Current Time" / "Set to Current Date": one reading of the computer's
    // clock, written field by field while on line and no fault is present.
    void setToCurrentTime();
    void setToCurrentDate();
    // An accepted entry of field 0..7, written while on line and no fault is present.
    void writeField(int field, std::int32_t value);

private:
    enum class Phase { Start, Cycle, FaultPass, FaultSlots, FaultTexts, Ident, Watch, Refresh };

    struct LinkRead {
        std::string value;
        bool commError = false;
        bool refused = false;
    };
    // Reads `address` as a link job; `then` gets what it found on the caller's
    // thread and gives the step's Next (returned at once when the job ran at once).
    Next readThen(const std::string& address, std::function<Next(const LinkRead&)> then);
    Next applyFaultSlot(int slot, const LinkRead& read);
    Next finishCodeTexts();

    bool online() const;
    bool writable() const;
    Next beginCycle();
    void showOffline();
    Next readFaultSlot();
    Next finishFaultCodes();
    Next readIdentByte();
    Next refreshField();
    Next watchCodes();
    void endFaultPass();
    void failFaultPass(const FileError& error);
    bool showCodeTexts(const std::string& path, int firstSlot);
    void endCycle();
    void redrawClockIfDue();
    void write(const std::vector<RegisterWrite>& writes);

    RSComm& m_link;
    Prompter& m_prompter;
    TargetBoardDisplay& m_display;
    WallClock m_clock;

    bool m_refreshActive = true;
    bool m_firstPassDone = false;
    bool m_offlineShown = false;
    bool m_passErrorShown = false; // the fault pass's error box was shown in this on-line period
    Phase m_phase = Phase::Start;
    int m_index = 0; // slot, ident byte or field of the phase
    int m_lastSecond = -1;
    int m_lastWatchSecond = -1; // the second of the last look at the current codes
    bool m_codesChanged = false;
    std::array<std::string, 6> m_codes;
    std::string m_boardName;
    bool m_boardIncomplete = false; // the first ident byte holds no character

    std::function<void(Next)> m_resume;
    bool m_readOut = false;           // a read was posted and has not completed
    bool m_posting = false;           // inside readThen's post: a completion now is a direct one
    std::optional<Next> m_directNext; // what such a completion gave
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // false once the monitor is gone
};

} // namespace kolven::targetboard
