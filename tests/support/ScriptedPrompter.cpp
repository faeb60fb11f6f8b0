/*
 * Stands in for the user at message boxes: each box is recorded and answered at once. Both ways of
 * asking end in answerBox, which looks first at the script, then at the answer set for that kind
 * of buttons, then at a built-in refusal or Ok.
 */
#include "ScriptedPrompter.h"

#include <algorithm>

namespace kolven::test {

namespace {
Answer fallback(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    default:
        return Answer::Cancel;
    }
}
} // namespace

Answer ScriptedPrompter::ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon)
{
    // Without a clock the box carries a default time point.
    return answerBox({title, text, buttons, icon, m_clock ? m_clock->now() : TimePoint{}});
}

Answer ScriptedPrompter::askDefaultNo(const std::string& title, const std::string& text, Buttons buttons, Icon icon)
{
    return answerBox({title, text, buttons, icon, m_clock ? m_clock->now() : TimePoint{}, true});
}

Answer ScriptedPrompter::answerBox(Prompt prompt)
{
    // Copied before the move; the choice below needs them.
    const std::string title = prompt.title;
    const Buttons buttons = prompt.buttons;
    prompts.push_back(std::move(prompt));
    if (during)
        during(prompts.back());
    // Just the front entry is tried. One without a title fits any box; one for another title stays
    // and holds back those behind it.
    if (!m_script.empty() && (!m_script.front().title || *m_script.front().title == title)) {
        const Answer a = m_script.front().answer;
        m_script.pop_front();
        return a;
    }
    if (auto it = m_unscripted.find(buttons); it != m_unscripted.end())
        return it->second;
    return fallback(buttons);
}

std::vector<std::string> ScriptedPrompter::titles() const
{
    std::vector<std::string> out;
    for (const auto& p : prompts)
        out.push_back(p.title);
    return out;
}

int ScriptedPrompter::count(const std::string& title) const
{
    return static_cast<int>(
        std::count_if(prompts.begin(), prompts.end(), [&](const Prompt& p) { return p.title == title; }));
}

} // namespace kolven::test
