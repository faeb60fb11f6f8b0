#pragma once

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "link/Clock.h"
#include "link/Prompter.h"
#include "link/RSComm.h"

#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// A message box the code under test asked for, and the answers to give.
class ViewsScriptedPrompter : public kolven::Prompter {
public:
    struct Asked {
        std::string title;
        std::string text;
        kolven::Buttons buttons;
        kolven::Icon icon;
    };

    kolven::Answer ask(const std::string& title, const std::string& text, kolven::Buttons buttons,
                       kolven::Icon icon) override;

    std::vector<Asked> asked;
    // Runs while the box is "open", before it is answered (events that reach the program meanwhile).
    std::function<void()> whileOpen;
    // Answers in order; when none is left the first button of the box is pressed.
    std::deque<kolven::Answer> answers;
};

// One access the host made on the line, decoded from the bytes it sent.
struct HostAccess {
    char kind; // 'R' byte read, 'W' byte write, 'L' limit-switch command
    int address;
    int value; // data byte written, or the limit-switch command byte
    bool operator==(const HostAccess&) const = default;
};

// The link of the views' tests: an in-process board on a fake clock, the RSComm
// object as gRSComm, a scripted prompter for the views, and the module-wide
// state reset to its start values (factory data set, off line, 24 spindles).
class ViewsTestBoard {
public:
    ViewsTestBoard();
    ~ViewsTestBoard();
    ViewsTestBoard(const ViewsTestBoard&) = delete;
    ViewsTestBoard& operator=(const ViewsTestBoard&) = delete;

    // OpenRSComm on the in-process port; true when the board answered.
    bool goOnline();
    void goOffline();

    // What the host did on the line since the last clearLog(), in order.
    std::vector<HostAccess> accesses() const;
    // Bytes the host sent since the last clearLog().
    std::size_t bytesSent() const;
    // The byte addresses read, in order.
    std::vector<int> bytesRead() const;
    // The byte addresses read by plain register reads of `addresses`, in order ("W1092" gives 1092, 1093).
    static std::vector<int> bytesOf(const std::vector<std::string>& addresses);
    // Starts a new stretch of the log; the line's state carries over.
    void clearLog() { m_mark = port.log().size(); }

    QTemporaryDir folder;
    kolven::FakeClock clock;
    kolven::board::BoardMemory memory;
    kolven::board::BoardProtocol protocol{memory};
    kolven::board::InProcessPort port{protocol, clock};
    ViewsScriptedPrompter prompter;
    RSComm link{prompter, clock};
    int applyOnlineModeCalls = 0;

private:
    std::string m_previousFolder;
    std::size_t m_mark = 0;
};
