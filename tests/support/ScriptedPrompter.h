#pragma once

#include "link/Clock.h"
#include "link/Prompter.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kolven::test {

// One message box as it was asked for, with the fake time it appeared at.
struct Prompt {
    std::string title;
    std::string text;
    Buttons buttons;
    Icon icon;
    TimePoint at{};
    bool defaultNo = false; // asked with No as the default button
};

// Answers message boxes from a script, in order. An entry queued with answer(title, …)
// answers only a box of that title; one queued with answerNext() answers whatever box
// comes next. A box the script does not answer gets Ok (Ok), No (Yes/No), Abort
// (Abort/Retry/Ignore) or Cancel (the rest) unless whenUnscripted() says otherwise.
// `during` runs while a box is "open", to check what may happen behind a modal box.
class ScriptedPrompter final : public Prompter {
public:
    ScriptedPrompter() = default;
    // Stamps each box with the time `clock` shows when it opens.
    explicit ScriptedPrompter(const Clock& clock) : m_clock(&clock) {}

    Answer ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;
    Answer askDefaultNo(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;

    // Queues the answer to the next box, whatever its title.
    void answerNext(Answer answer) { m_script.push_back({std::nullopt, answer}); }
    // Queues the answer to the next box if that box has this title.
    void answer(const std::string& title, Answer answer) { m_script.push_back({title, answer}); }
    // What an unscripted box with these buttons gets from now on.
    void whenUnscripted(Buttons buttons, Answer answer) { m_unscripted[buttons] = answer; }

    // Titles of the boxes shown so far, in order.
    std::vector<std::string> titles() const;
    int count(const std::string& title) const;
    // Script entries not used.
    std::size_t pending() const { return m_script.size(); }

    std::function<void(const Prompt&)> during;
    std::vector<Prompt> prompts;

private:
    Answer answerBox(Prompt prompt);

    struct Scripted {
        std::optional<std::string> title;
        Answer answer;
    };
    const Clock* m_clock = nullptr;
    std::deque<Scripted> m_script;
    std::map<Buttons, Answer> m_unscripted;
};

} // namespace kolven::test
