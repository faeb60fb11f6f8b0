#pragma once

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "link/Clock.h"
#include "link/RSComm.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFolder.h"

#include <cstddef>
#include <string>
#include <vector>

// One access the host made on the line, decoded from the bytes it sent.
struct HostAccess {
    char kind; // 'R' byte read, 'W' byte write, 'L' limit-switch command
    int address;
    int value; // data byte written, or the limit-switch command byte
    bool operator==(const HostAccess&) const = default;
};

// The link of the views' tests: an in-process board on a fake clock, the RSComm
// object as gRSComm, a scripted prompter for the views, and the module-wide
// state reset to its start values (factory data set, off line, 24 spindles,
// the program folder a fresh temporary one). Everything is put back when it goes.
class ViewsTestBoard {
public:
    ViewsTestBoard();
    ~ViewsTestBoard();
    ViewsTestBoard(const ViewsTestBoard&) = delete;
    ViewsTestBoard& operator=(const ViewsTestBoard&) = delete;

    // OpenRSComm on the in-process port, as the On-line command does; true when the board answered.
    bool goOnline();
    void goOffline();

    // What the host did on the line since the last clearLog(), in order.
    std::vector<HostAccess> accesses() const;
    // Bytes the host sent since the last clearLog().
    std::size_t bytesSent() const;
    // The byte addresses read since the last clearLog(), in order.
    std::vector<int> bytesRead() const;
    // Starts a new stretch of the log; the line's state carries over.
    void clearLog() { m_mark = port.log().size(); }

    kolven::test::TempFolder folder;
    kolven::FakeClock clock;
    kolven::board::BoardMemory memory;
    kolven::board::BoardProtocol protocol{memory};
    kolven::board::InProcessPort port{protocol, clock};
    kolven::test::ScriptedPrompter prompter{clock};
    RSComm link{prompter, clock};
    // Times the views asked the application to apply a change of the on-line mode.
    int applyOnlineModeCalls = 0;

private:
    std::string m_previousFolder;
    std::size_t m_mark = 0;
};
