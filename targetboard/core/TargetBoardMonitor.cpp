/*
 * Drives the exchange with the board as a state machine: step() acts on m_phase, does one piece of
 * work and answers when the next is due. Start leads to Cycle, and from there control goes through
 * the fault pass (FaultPass, FaultSlots, FaultTexts, Ident) or the once-a-second Watch to Refresh
 * and back to Cycle. m_index counts within a phase and is set to 0 before a phase that counts with
 * it begins. Register reads go through readThen(), whose continuation runs within the same call or
 * when the link job completes later. Button actions post their writes as link jobs.
 */
#include "TargetBoardMonitor.h"

#include "SetupFields.h"
#include "TargetBoardDisplay.h"

#include "base/CodeTextFile.h"
#include "base/NumericText.h"
#include "base/ProgramFolder.h"
#include "link/IncompleteProgram.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/JournalRecorder.h"
#include "shell/core/LinkJobs.h"

#include <iterator>
#include <memory>

namespace kolven::targetboard {

namespace {

// readIdentByte() adds m_index to this address, so index 7 is B61431, the last byte of the name, 8
// is the checksum at B61432 and 9 the revision at B61433.
constexpr int kIdentAddress = 61424;
constexpr int kIdentNameBytes = 8;
constexpr int kIdentBytes = 10; // name, checksum, revision
constexpr const char* kCoCpuSlotAddress = "B8175";
constexpr const char* kPassErrorTitle = "TargetBoard FirstPass";

// Slot 2 is missing here because it has a caption but no text box.
const int kTextSlots[] = {0, 1, kCorrectiveActionSlot, 4, 5};
// The codes a board sets by itself while the window is open, and their slots.
struct WatchedCode {
    const char* address;
    int slot;
};
constexpr WatchedCode kWatchedCodes[] = {{"B8176", 0}, {"B8179", 4}};

} // namespace

TargetBoardMonitor::TargetBoardMonitor(RSComm& link, Prompter& prompter, TargetBoardDisplay& display, WallClock clock)
    : m_link(link), m_prompter(prompter), m_display(display), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = localWallTime;
}

bool TargetBoardMonitor::online() const
{
    return m_link.OnlineMode;
}

bool TargetBoardMonitor::writable() const
{
    // With a link runner a write waits its turn behind the job in progress.
    return m_link.OnlineMode && !m_link.CommError && !linkBusyHere(m_link);
}

// A job's completion can arrive after the monitor is gone. Completions hold their own copy of this
// pointer and test it before they touch a member.
TargetBoardMonitor::~TargetBoardMonitor()
{
    *m_alive = false;
}

// Posts the read and covers both ways it can complete. If the completion runs inside postLinkJob,
// m_posting is still true, so its Next lands in m_directNext and is returned from here. If it runs
// later, this call has already returned Pending and the resume handler gets the Next. The result
// is shared because the job and the completion may outlast this call.
TargetBoardMonitor::Next TargetBoardMonitor::readThen(const std::string& address,
                                                      std::function<Next(const LinkRead&)> then)
{
    auto read = std::make_shared<LinkRead>();
    m_readOut = true;
    m_posting = true;
    m_directNext.reset();
    postLinkJob(
        m_link,
        [address, read](RSComm& link) {
            read->value = link.RSRead(address);
            read->commError = link.CommError;
            read->refused = link.LastReadRefused();
        },
        [this, alive = m_alive, read, then = std::move(then)] {
            if (!*alive)
                return;
            m_readOut = false;
            const Next next = m_refreshActive ? then(*read) : Next::Finished;
            if (m_posting)
                m_directNext = next;
            else if (m_resume)
                m_resume(next);
        });
    m_posting = false;
    return m_directNext ? *m_directNext : Next::Pending;
}

TargetBoardMonitor::Next TargetBoardMonitor::step()
{
    if (!m_refreshActive)
        return Next::Finished;
    // The timer may call step() while a read is out; answering Pending keeps a second read from
    // being posted on top of it.
    if (m_readOut)
        return Next::Pending;
    if (linkBusyHere(m_link))
        return Next::Wait;
    switch (m_phase) {
    case Phase::Start:
        // One more than the second now, so that the first cycle draws the clock.
        m_lastSecond = m_clock().second + 1;
        m_firstPassDone = false;
        m_offlineShown = false;
        m_phase = Phase::Cycle;
        goOnline();
        return Next::Now;
    case Phase::Cycle:
        return beginCycle();
    case Phase::FaultPass:
        // Reset goes off first; applyFaultSlot() turns it on again when a slot other than the
        // CO-CPU one holds a code above 0.
        m_display.setResetEnabled(false);
        m_display.presentOnline();
        m_index = 0;
        m_phase = Phase::FaultSlots;
        return Next::Now;
    case Phase::FaultSlots:
        return readFaultSlot();
    case Phase::FaultTexts:
        return finishFaultCodes();
    case Phase::Ident:
        return readIdentByte();
    case Phase::Watch:
        return watchCodes();
    case Phase::Refresh:
        return refreshField();
    }
    return Next::Now;
}

// Decides where the cycle goes without reading a register. A link fault becomes off-line mode at
// this one place, so Watch and Refresh just end the cycle when a read fails and leave the rest to
// the next one.
TargetBoardMonitor::Next TargetBoardMonitor::beginCycle()
{
    if (m_link.OnlineMode && m_link.CommError) {
        m_link.OnlineMode = false;
        m_firstPassDone = false;
        ApplyOnlineMode();
        if (!m_refreshActive)
            return Next::Finished;
    }
    if (!online()) {
        if (!m_offlineShown)
            showOffline();
        m_firstPassDone = false;
        m_passErrorShown = false;
        redrawClockIfDue();
        return Next::Idle;
    }
    if (!m_firstPassDone) {
        m_phase = Phase::FaultPass;
        return Next::Now;
    }
    m_offlineShown = false;
    m_index = 0;
    const int second = m_clock().second;
    // Testing for a different second, not a later one, also works across the change from 59 to 0.
    if (second != m_lastWatchSecond) {
        m_lastWatchSecond = second;
        m_codesChanged = false;
        m_phase = Phase::Watch;
        return Next::Now;
    }
    m_phase = Phase::Refresh;
    return Next::Now;
}

TargetBoardMonitor::Next TargetBoardMonitor::watchCodes()
{
    const WatchedCode& watched = kWatchedCodes[static_cast<std::size_t>(m_index)];
    return readThen(watched.address, [this, slot = watched.slot](const LinkRead& read) {
        if (read.commError) {
            endCycle();
            return Next::Now;
        }
        // A refused read says nothing about the code, so it does not count as a change and starts
        // no new pass.
        if (!read.refused && faultCodeText(read.value) != m_codes[static_cast<std::size_t>(slot)])
            m_codesChanged = true;
        if (++m_index < static_cast<int>(std::size(kWatchedCodes)))
            return Next::Now;
        m_index = 0;
        m_phase = m_codesChanged ? Phase::FaultPass : Phase::Refresh;
        return Next::Now;
    });
}

void TargetBoardMonitor::showOffline()
{
    m_display.setGoOnlineVisible(true);
    m_display.setResetEnabled(false);
    // No code is known now: the captions must not keep the last pass's beside the texts.
    for (int slot = 0; slot < static_cast<int>(kFaultSlots.size()); ++slot) {
        if (slot != kCoCpuSlot || m_display.coCpuSlotShown())
            m_display.showFaultCaption(slot, faultCaptionWithoutCode(slot));
    }
    for (int slot : kTextSlots)
        m_display.showFaultText(slot, kCannotCommunicate);
    m_display.presentOffline();
    m_offlineShown = true;
}

// With a link fault present the slot is not read but gets an empty LinkRead marked as failed. A
// fault that comes while slot 2 is read therefore gives slots 2 to 5 the link error code, and no
// old code stays there.
TargetBoardMonitor::Next TargetBoardMonitor::readFaultSlot()
{
    const int slot = m_index;
    if (m_link.CommError) {
        LinkRead none;
        none.commError = true;
        return applyFaultSlot(slot, none);
    }
    return readThen(kFaultSlots[static_cast<std::size_t>(slot)].address,
                    [this, slot](const LinkRead& read) { return applyFaultSlot(slot, read); });
}

TargetBoardMonitor::Next TargetBoardMonitor::applyFaultSlot(int slot, const LinkRead& read)
{
    // The "0" of a read the board refused is no code: "no fault" must not stand in
    // for a fault the board has. The slot keeps the code it had.
    if (!read.commError && read.refused) {
        const std::string& known = m_codes[static_cast<std::size_t>(slot)];
        if (!known.empty() && (slot != kCoCpuSlot || m_display.coCpuSlotShown()))
            m_display.showFaultCaption(slot, faultCaption(slot, known));
        if (++m_index == static_cast<int>(kFaultSlots.size()))
            m_phase = Phase::FaultTexts;
        return Next::Now;
    }
    const std::string code = read.commError ? std::string(kLinkErrorCode) : faultCodeText(read.value);
    m_codes[static_cast<std::size_t>(slot)] = code;
    if (slot != kCoCpuSlot && !read.commError && codeValue(code) > 0)
        m_display.setResetEnabled(true);
    if (slot != kCoCpuSlot || m_display.coCpuSlotShown())
        m_display.showFaultCaption(slot, faultCaption(slot, code));
    if (++m_index == static_cast<int>(kFaultSlots.size()))
        m_phase = Phase::FaultTexts;
    return Next::Now;
}

// Looks up two neighbouring slots, 0 and 1 or 4 and 5. False means that failFaultPass() has
// already moved the phase on, so the caller must return without setting it again. A missing file
// is no failure: the boxes keep their texts and the pass goes on.
bool TargetBoardMonitor::showCodeTexts(const std::string& path, int firstSlot)
{
    for (int slot : {firstSlot, firstSlot + 1}) {
        const CodeLookup found = lookupCodeText(path, m_codes[static_cast<std::size_t>(slot)], CodeMatch::Last);
        if (found.status == CodeLookup::Status::ReadError) {
            failFaultPass(found.error);
            return false;
        }
        if (found.status == CodeLookup::Status::FileMissing)
            return true;
        if (found.status == CodeLookup::Status::Found)
            m_display.showFaultText(slot, found.description);
    }
    return true;
}

TargetBoardMonitor::Next TargetBoardMonitor::finishFaultCodes()
{
    if (!showCodeTexts(supportFile("FaultErrCodes.txt"), 0))
        return Next::Now;
    if (m_display.coCpuSlotShown() && !m_link.CommError)
        return readThen(kCoCpuSlotAddress, [this](const LinkRead& read) {
            m_display.showFaultCaption(kCoCpuSlot, "CO-CPU Slot: " + read.value);
            return finishCodeTexts();
        });
    return finishCodeTexts();
}

TargetBoardMonitor::Next TargetBoardMonitor::finishCodeTexts()
{
    m_display.showFaultText(kCorrectiveActionSlot,
                            correctiveAction(m_codes[static_cast<std::size_t>(kCorrectiveActionSlot)]));
    if (!showCodeTexts(supportFile("CommErrCodes.txt"), 4))
        return Next::Now;
    m_boardName.clear();
    m_index = 0;
    m_phase = Phase::Ident;
    return Next::Now;
}

// Handles the ident byte at m_index. With a link fault the byte is not read but still counted, so
// the pass reaches endFaultPass() all the same.
TargetBoardMonitor::Next TargetBoardMonitor::readIdentByte()
{
    const int i = m_index;
    auto next = [this] {
        if (++m_index == kIdentBytes)
            endFaultPass();
        return Next::Now;
    };
    if (m_link.CommError)
        return next();
    const std::string address = "B" + std::to_string(kIdentAddress + i);
    return readThen(address, [this, i, address, next](const LinkRead& read) {
        const std::string& value = read.value;
        if (i < kIdentNameBytes) {
            // The value arrives as text: "65" becomes 65 and then the character A. One that does
            // not convert or lies outside 0 to 255 ends the pass.
            const auto code = roundToInt32(numericValue(value));
            if (!code || *code < 0 || *code > 255) {
                failFaultPass(
                    systemError(0, "The program name at " + address + " holds " + value + ", which is no character"));
                return Next::Now;
            }
            const char character = static_cast<char>(static_cast<unsigned char>(*code));
            if (i == 0)
                m_boardIncomplete = marksIncompleteProgram(*code);
            m_boardName = i == 0 ? std::string(1, character) : m_boardName + character;
            m_display.showBoardIdent(IdentPart::Name, m_boardIncomplete ? kIncompleteProgramText : m_boardName);
        } else {
            m_display.showBoardIdent(i == kIdentNameBytes ? IdentPart::Checksum : IdentPart::Revision, value);
        }
        return next();
    });
}

// Go Online is hidden only if the link still works. Storing the current second makes the first
// watch wait for the next one, as the pass has just read the same codes.
void TargetBoardMonitor::endFaultPass()
{
    if (!m_link.CommError)
        m_display.setGoOnlineVisible(false);
    m_firstPassDone = true;
    m_offlineShown = false;
    m_lastWatchSecond = m_clock().second;
    m_phase = Phase::Refresh;
    m_index = 0;
}

void TargetBoardMonitor::failFaultPass(const FileError& error)
{
    // The pass runs again in the next cycle; its box is shown once per on-line
    // period, so that a file that cannot be read does not bring it up again and again.
    if (!m_passErrorShown) {
        m_passErrorShown = true;
        m_prompter.ask(kPassErrorTitle, errorBoxText(error), Buttons::Ok, Icon::Information);
    }
    m_offlineShown = false;
    m_phase = Phase::Refresh;
    m_index = 0;
}

TargetBoardMonitor::Next TargetBoardMonitor::refreshField()
{
    if (!online() || m_index >= static_cast<int>(kSetupFields.size())) {
        endCycle();
        return Next::Now;
    }
    const int field = m_index;
    return readThen(kSetupFields[static_cast<std::size_t>(field)].address, [this, field](const LinkRead& read) {
        if (read.commError) {
            endCycle();
            return Next::Now;
        }
        // A refused read gives no value: the field keeps what it shows.
        if (!read.refused)
            m_display.showFieldValue(field, twoDigitText(read.value));
        if (++m_index == static_cast<int>(kSetupFields.size()))
            endCycle();
        return Next::Now;
    });
}

void TargetBoardMonitor::endCycle()
{
    redrawClockIfDue();
    m_phase = Phase::Cycle;
    m_index = 0;
}

void TargetBoardMonitor::redrawClockIfDue()
{
    const WallTime now = m_clock();
    // m_lastSecond starts one above the current second; at second 59 that is 60, which no reading
    // equals, so it needs no wrap to 0.
    if (now.second == m_lastSecond)
        return;
    m_lastSecond = now.second;
    m_display.showClock(clockTimeText(now), clockDateText(now));
}

// The old fault is cleared before the mode is switched on, since beginCycle() would otherwise take
// the link straight off line again.
void TargetBoardMonitor::goOnline()
{
    if (m_link.OnlineMode)
        return;
    m_link.CommError = false;
    m_link.OnlineMode = true;
    ApplyOnlineMode();
}

// The writes are queued, and it is their completion that starts the fault pass, so that the pass
// reads the codes after they were cleared and not before.
void TargetBoardMonitor::resetFaults()
{
    if (m_prompter.askDefaultNo(kResetTitle, kResetQuestion, Buttons::YesNoCancel, Icon::Critical) != Answer::Yes)
        return;
    m_display.setResetEnabled(false);
    if (!m_link.OnlineMode)
        return;
    auto written = std::make_shared<bool>(true);
    postLinkJob(
        m_link,
        [written](RSComm& link) {
            for (const char* address : kResetOrder) {
                // A link fault stops the remaining writes. A write that fails without one marks
                // the job as failed but lets the others follow.
                if (!link.CommError)
                    link.RSWrite(address, "0");
                *written = *written && !link.CommError && !link.LastWriteFailed();
            }
        },
        [this, alive = m_alive, written] {
            // The journal entry is made even if the monitor is gone, so it must use no member; the
            // condition below tests alive first for the same reason.
            if (JournalRecorder* journal = activeJournal())
                journal->recordJob("Reset Faults", std::nullopt, "0", *written ? "written" : "failed");
            if (*alive && !m_link.CommError && m_refreshActive)
                m_phase = Phase::FaultPass;
        });
}

// Posts the writes as a single job in the order given, or drops them when the link is off line or
// busy. A link fault part way skips the rest and leaves the registers already written as they are.
void TargetBoardMonitor::write(const std::vector<RegisterWrite>& writes)
{
    if (!m_link.OnlineMode)
        return;
    if (linkBusyHere(m_link))
        return;
    postLinkJob(m_link,
                [writes](RSComm& link) {
                    for (const RegisterWrite& w : writes) {
                        if (link.CommError)
                            return;
                        link.RSWrite(w.address, w.value);
                    }
                },
                {});
}

void TargetBoardMonitor::setToCurrentTime()
{
    write(currentTimeWrites(m_clock()));
}

void TargetBoardMonitor::setToCurrentDate()
{
    write(currentDateWrites(m_clock()));
}

// Does nothing for a field outside 0 to 7 or while the link is not writable. Address and text are
// copied into the job, which may run after this call.
void TargetBoardMonitor::writeField(int field, std::int32_t value)
{
    if (field < 0 || field >= static_cast<int>(kSetupFields.size()) || !writable())
        return;
    postLinkJob(m_link,
                [address = std::string(kSetupFields[static_cast<std::size_t>(field)].address),
                 text = std::to_string(value)](RSComm& link) { link.RSWrite(address, text); },
                {});
}

} // namespace kolven::targetboard
