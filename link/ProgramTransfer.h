#pragma once

#include "Clock.h"

class RSComm;

namespace kolven {

// A program transfer with the board as a sequence of short steps, so that the
// window's event loop runs between two of them and kolvenctl can watch it. A step
// does one controller access, one record or one message box; the fixed waits are
// steps that only say when the next one wants its turn. A window drives the steps
// from a timer, kolvenctl sleeps on the link's clock between them (runToEnd).
//
// From its first step to its end the transfer holds the link: every other caller
// finds RSComm::Busy() true and keeps away, also while one of its boxes is open.
class ProgramTransfer {
public:
    explicit ProgramTransfer(RSComm& link) : m_link(link) {}
    virtual ~ProgramTransfer();
    ProgramTransfer(const ProgramTransfer&) = delete;
    ProgramTransfer& operator=(const ProgramTransfer&) = delete;

    // Runs the next step; false once the transfer has ended. A step called before its
    // turn, while another link call is in progress, or from inside a step (one of its
    // boxes) does nothing and returns true.
    bool step();
    // When the next step wants its turn; a driver waits until then.
    TimePoint nextTurn() const { return m_nextTurn; }
    bool finished() const { return m_finished; }
    // Steps until the end, sleeping on `clock` until each step's turn. Returns at
    // once when the link is held by a call in progress.
    void runToEnd(Clock& clock);

    // Image records done so far and in all (0 in all until the image is known).
    int recordsDone() const { return m_recordsDone; }
    int recordsTotal() const { return m_recordsTotal; }
    // True while breaking off would leave the board half-programmed: from the first
    // write that prepares it for the new program until the transfer ends.
    bool boardCommitted() const { return m_committed && !m_finished; }

protected:
    // One step of the transfer, with the link held and at its turn.
    virtual void runStep() = 0;
    // What a step does with an exception it did not expect: its box, and the state it leaves.
    virtual void failed(const char* what) = 0;

    // The next step's turn comes after `wait`.
    void waitFor(Duration wait);
    // Ends the transfer after the current step and lets the link go.
    void finish() { m_ending = true; }

    RSComm& m_link;
    int m_recordsDone = 0;
    int m_recordsTotal = 0;
    bool m_committed = false;

private:
    void release();

    TimePoint m_nextTurn{};
    bool m_holding = false;
    bool m_inStep = false;
    bool m_ending = false;
    bool m_finished = false;
};

} // namespace kolven
