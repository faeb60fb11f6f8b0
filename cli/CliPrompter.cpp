/*
 * Turns a message box into a line of text and an immediate answer picked from its button set, and
 * keeps flags that tell the caller afterwards what happened.
 */
#include "CliPrompter.h"

#include "base/TabColumns.h"

#include <ostream>

namespace kolven::cli {

void CliPrompter::breakProgressLine()
{
    if (m_progressLineOpen) {
        m_out << '\n';
        m_progressLineOpen = false;
    }
}

Answer CliPrompter::ask(const std::string& title, const std::string& text, Buttons buttons, Icon)
{
    if (!m_quiet) {
        breakProgressLine();
        m_out << title << ": " << alignTabColumns(text) << std::endl;
    }
    // The title alone marks a refused value. CliSession::linkStatus() turns this flag into
    // kValueRefused, so another title would leave the refusal out of the exit status.
    if (title == "ENTRY ALERT")
        m_valueRefused = true;
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        if (m_yes)
            return Answer::Yes;
        m_declined = true;
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::OkCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

} // namespace kolven::cli
