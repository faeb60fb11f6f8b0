#pragma once

#include "link/Prompter.h"

#include <iosfwd>
#include <string>

namespace kolven::cli {

// Shows every message box on standard error as "TITLE: TEXT" and answers it
// without asking: Retry/Cancel and OK/Cancel with Cancel, Abort/Retry/Ignore with
// Abort, Yes/No and Yes/No/Cancel with No (Yes when `yes` is set).
class CliPrompter final : public Prompter {
public:
    CliPrompter(std::ostream& out, bool yes) : m_out(out), m_yes(yes) {}

    Answer ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;

    // An "ENTRY ALERT" was shown: the link refused a value.
    bool valueRefused() const { return m_valueRefused; }
    // A question was answered No (or Cancel) because --yes was not given.
    bool declined() const { return m_declined; }

    // A progress line without its line end stands on the stream: the next message
    // starts on a line of its own.
    void setProgressLineOpen(bool open) { m_progressLineOpen = open; }
    // Ends a progress line that stands open, so that a message can follow.
    void breakProgressLine();

private:
    std::ostream& m_out;
    bool m_yes;
    bool m_valueRefused = false;
    bool m_declined = false;
    bool m_progressLineOpen = false;
};

} // namespace kolven::cli
