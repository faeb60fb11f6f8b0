#pragma once

#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"

#include <cstddef>
#include <vector>

// One access the host made on the line, decoded from the bytes it sent.
struct HostAccess {
    char kind; // 'R' byte read, 'W' byte write, 'L' limit-switch command
    int address;
    int value; // data byte written, or the limit-switch command byte
    bool operator==(const HostAccess&) const = default;
};

// The link of the views' tests: the shared in-process rig with its RSComm as
// gRSComm, the rig's scripted prompter answering for the views, and the
// module-wide state reset to its start values (factory data set, off line,
// 24 spindles). Everything is put back when it goes.
class ViewsTestBoard : public kolven::test::LinkRig {
public:
    ViewsTestBoard();
    ~ViewsTestBoard();

    // The rig's goOnline(); the log starts afresh.
    bool goOnline();

    // What the host did on the line since the last clearLog() or goOnline(), in order.
    std::vector<HostAccess> accesses() const;
    // Bytes the host sent since the last clearLog().
    std::size_t bytesSent() const;
    // The byte addresses read since the last clearLog(), in order.
    std::vector<int> bytesRead() const;
    // Starts a new stretch of the log. The port's log itself is kept: the line's
    // state (the board's read or write mode) carries over, so the decoder needs it all.
    void clearLog() { m_mark = mark(); }

    // Times the views asked the application to apply a change of the on-line mode.
    int applyOnlineModeCalls = 0;

private:
    kolven::test::ModuleState m_state{link, port};
    std::size_t m_mark = 0;
};
