#pragma once

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "link/Clock.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "views/ChildView.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

// Answers every message box with its first button and keeps what was asked.
class Views2Prompter : public kolven::Prompter {
public:
    struct Asked {
        std::string title;
        std::string text;
    };
    kolven::Answer ask(const std::string& title, const std::string& text, kolven::Buttons buttons,
                       kolven::Icon icon) override;
    std::vector<Asked> asked;
};

// A link to an in-process board on a fake clock, installed as gRSComm with the
// data sets at their factory values; the views' message boxes go to `prompter`.
// Everything is put back when it goes.
class Views2Board {
public:
    Views2Board();
    ~Views2Board();
    Views2Board(const Views2Board&) = delete;
    Views2Board& operator=(const Views2Board&) = delete;

    // Opens the link as the On-line command does; true when the board answered.
    bool goOnline();

    kolven::board::BoardMemory memory;
    kolven::board::BoardProtocol protocol{memory};
    kolven::FakeClock clock;
    kolven::board::InProcessPort port{protocol, clock};
    Views2Prompter prompter;
    RSComm link{prompter, clock};

private:
    QTemporaryDir m_folder;
    std::string m_previousFolder;
};

// Runs refresh steps of `view` until `done` holds, at most `limit` steps; true when it held.
template <typename Done> bool runStepsUntil(kolven::views::ChildView& view, Done done, int limit = 1000);
// Runs exactly `count` refresh steps.
void runSteps(kolven::views::ChildView& view, int count);

template <typename Done> bool runStepsUntil(kolven::views::ChildView& view, Done done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        view.runRefreshStep();
    }
    return done();
}
