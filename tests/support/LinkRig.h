#pragma once

#include "ScriptedPrompter.h"
#include "TempFolder.h"

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "link/Clock.h"
#include "link/RSComm.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kolven::test {

// The in-process link of the tests: a fresh temporary folder as the program
// folder, a fake clock, the board's memory and protocol behind an in-process
// port, a prompter answering by script (its boxes stamped with the fake time) and
// RSComm on them. The program folder is put back when the rig goes.
class LinkRig {
public:
    LinkRig();
    ~LinkRig();
    LinkRig(const LinkRig&) = delete;
    LinkRig& operator=(const LinkRig&) = delete;

    // Opens the link on the in-process port as the On-line command does; true
    // when the board answered and no fault is left.
    bool open();
    // open(), then forgets the bytes of the probe.
    bool goOnline();

    // The line log as text: ">FF <55 >01 <55".
    std::string log() const { return port.logText(); }
    // The position in the line log from which the *Since functions count.
    std::size_t mark() const { return port.log().size(); }
    // Byte addresses read (written) by the accesses that end at `from` or later, in order.
    std::vector<int> readsSince(std::size_t from) const;
    std::vector<int> writesSince(std::size_t from) const;

    TempFolder folder;
    FakeClock clock;
    board::BoardMemory memory;
    board::BoardProtocol protocol{memory};
    board::InProcessPort port{protocol, clock};
    ScriptedPrompter prompter{clock};
    RSComm link{prompter, clock};

private:
    std::string m_previousFolder;
};

} // namespace kolven::test
