#include "CliPrompter.h"

#include <ostream>

namespace kolven::cli {

std::string CliPrompter::plainLines(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

Answer CliPrompter::ask(const std::string& title, const std::string& text, Buttons buttons, Icon)
{
    if (m_progressLineOpen) {
        m_out << '\n';
        m_progressLineOpen = false;
    }
    m_out << title << ": " << plainLines(text) << std::endl;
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
