#include "QueuedPrompter.h"

#include <memory>
#include <optional>

namespace kolven {

namespace {

// What a box that is never shown answers.
Answer declined(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::OkCancel:
    case Buttons::RetryCancel:
    case Buttons::YesNoCancel:
        break;
    }
    return Answer::Cancel;
}

} // namespace

QueuedPrompter::QueuedPrompter(Prompter& host, CompletionQueue& hostQueue, std::function<bool()> onHostThread)
    : m_host(host), m_hostQueue(hostQueue), m_onHostThread(std::move(onHostThread))
{
}

Answer QueuedPrompter::ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon)
{
    return askOnHost(title, text, buttons, icon, false);
}

Answer QueuedPrompter::askDefaultNo(const std::string& title, const std::string& text, Buttons buttons, Icon icon)
{
    return askOnHost(title, text, buttons, icon, true);
}

Answer QueuedPrompter::askOnHost(const std::string& title, const std::string& text, Buttons buttons, Icon icon,
                                 bool defaultNo)
{
    auto show = [this, defaultNo](const std::string& t, const std::string& x, Buttons b, Icon i) {
        return defaultNo ? m_host.askDefaultNo(t, x, b, i) : m_host.ask(t, x, b, i);
    };
    {
        std::lock_guard lock(m_mutex);
        if (m_shutDown)
            return declined(buttons);
    }
    if (m_onHostThread())
        return show(title, text, buttons, icon);
    auto answer = std::make_shared<std::optional<Answer>>();
    m_hostQueue.deliver([this, show, answer, title, text, buttons, icon] {
        Answer given = show(title, text, buttons, icon);
        {
            std::lock_guard lock(m_mutex);
            *answer = given;
        }
        m_answered.notify_all();
    });
    std::unique_lock lock(m_mutex);
    m_answered.wait(lock, [&] { return answer->has_value() || m_shutDown; });
    return answer->has_value() ? **answer : declined(buttons);
}

void QueuedPrompter::shutDown()
{
    {
        std::lock_guard lock(m_mutex);
        m_shutDown = true;
    }
    m_answered.notify_all();
}

} // namespace kolven
