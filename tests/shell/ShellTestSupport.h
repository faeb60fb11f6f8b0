#pragma once

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "link/Clock.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/FileError.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kolven::test {

// One message box as the core asked for it.
struct Prompt {
    std::string title;
    std::string text;
    Buttons buttons;
    Icon icon;
};

// Answers message boxes from a script; without a scripted answer it presses
// Ok, Cancel (Retry/Cancel) or No (Yes/No, Yes/No/Cancel). `during` runs while
// a box is "open", to check what may happen behind a modal box.
class ScriptedPrompter final : public Prompter {
public:
    Answer ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;

    void answerNext(Answer answer) { m_answers.push_back(answer); }
    std::function<void(const Prompt&)> during;
    std::vector<Prompt> prompts;

private:
    std::deque<Answer> m_answers;
};

// A controller access as the board saw it, decoded from the host's bytes.
struct BoardAccess {
    bool write;
    int address;
    int data; // the byte written; -1 for reads
};

// Replays the host bytes of a line log through the board's command states.
std::vector<BoardAccess> decodeHostTraffic(const std::vector<board::LoggedByte>& log);

// The byte addresses a list of address texts covers, lowest byte first ("W1092" -> 1092, 1093).
std::vector<int> byteAddressesOf(const std::vector<std::string>& addresses);

// A temporary folder, removed with its content at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The link on line to the in-process board, with the module-wide state freshly built.
class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the link; the board must answer.
    void goOnline();

    TempFolder folder;
    FakeClock clock;
    board::BoardMemory memory;
    board::BoardProtocol protocol{memory};
    board::InProcessPort port{protocol, clock};
    ScriptedPrompter prompter;
    RSComm link{prompter, clock};
};

// The error's description is a reason followed by " (" + path + ")".
bool namesFileAndReason(const FileError& error, const std::string& path);

std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace kolven::test
