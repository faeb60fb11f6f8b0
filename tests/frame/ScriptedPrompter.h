#pragma once

#include "link/Prompter.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kolven::test {

// One message box as it was asked for.
struct Prompt {
    std::string title;
    std::string text;
    Buttons buttons;
    Icon icon;
};

// Answers message boxes from a script of (title, answer) pairs, in order. A box
// the script does not name gets Ok, Cancel (Retry/Cancel, Yes/No/Cancel) or No
// (Yes/No). `during` runs while a box is "open".
class ScriptedPrompter final : public Prompter {
public:
    Answer ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;

    void answer(const std::string& title, Answer answer) { m_script.push_back({title, answer}); }
    // Titles of the boxes shown so far, in order.
    std::vector<std::string> titles() const;
    int count(const std::string& title) const;
    // Script entries not used.
    std::size_t pending() const { return m_script.size(); }

    std::function<void(const Prompt&)> during;
    std::vector<Prompt> prompts;

private:
    struct Scripted {
        std::string title;
        Answer answer;
    };
    std::deque<Scripted> m_script;
};

} // namespace kolven::test
