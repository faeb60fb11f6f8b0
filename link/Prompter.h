#pragma once

#include <string>

namespace kolven {

enum class Buttons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel, AbortRetryIgnore };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Retry, Yes, No, Abort, Ignore };

// The only way the core reaches the user: a modal message box.
// Line breaks in `text` are CR or CR LF; front ends turn them into their own.
class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the message and returns the button pressed (one of `buttons`).
    virtual Answer ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon) = 0;
    // The same box with No as its default button (Enter answers No): for questions
    // whose Yes stops the machine or replaces what the board or a file holds.
    virtual Answer askDefaultNo(const std::string& title, const std::string& text, Buttons buttons, Icon icon)
    {
        return ask(title, text, buttons, icon);
    }
};

} // namespace kolven
