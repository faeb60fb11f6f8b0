#pragma once

#include "link/Prompter.h"

#include <QString>

class QWidget;

namespace kolven {

// Message boxes for the GUI: exactly the title, text, buttons and icon asked for.
// The box is modal and belongs to the active window (or `fallbackParent`).
class GuiPrompter final : public Prompter {
public:
    explicit GuiPrompter(QWidget* fallbackParent = nullptr) : m_fallbackParent(fallbackParent) {}
    void setFallbackParent(QWidget* parent) { m_fallbackParent = parent; }

    Answer ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;
    Answer askDefaultNo(const std::string& title, const std::string& text, Buttons buttons, Icon icon) override;

    // The text with CR LF and lone CR turned into line breaks.
    static QString displayText(const std::string& text);
    // A text whose lines line up label and value with tabs, as a two-column table:
    // what stands before a line's first tab, and what follows its last.
    static QString columnsHtml(const std::string& text);

private:
    Answer show(const std::string& title, const std::string& text, Buttons buttons, Icon icon, bool defaultNo);

    QWidget* m_fallbackParent;
};

} // namespace kolven
