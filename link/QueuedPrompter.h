#pragma once

#include "CompletionQueue.h"
#include "Prompter.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace kolven {

// The prompter of a link that runs on a thread of its own: a box asked for on the
// link thread is shown by the host's prompter on the host's thread, and the link
// thread waits for the answer, so the box appears when it does on a direct call.
// Asked on the host's thread, it asks the host's prompter at once.
class QueuedPrompter final : public Prompter {
public:
    QueuedPrompter(Prompter& host, CompletionQueue& hostQueue, std::function<bool()> onHostThread);
    Answer ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;
    Answer askDefaultNo(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;
    // From now on every box, on any thread, is answered Cancel (No, Ok, Abort where
    // there is no Cancel) without being shown, the one waiting included: the host is
    // going away.
    void shutDown();

private:
    Answer askOnHost(const std::string& title, const std::string& text, Buttons buttons, Icon icon, bool defaultNo);

    Prompter& m_host;
    CompletionQueue& m_hostQueue;
    std::function<bool()> m_onHostThread;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_shutDown = false;
};

} // namespace kolven
