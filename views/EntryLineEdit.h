#pragma once

#include <QLineEdit>

namespace kolven::views {

class EntryField;

// The text field of an entry field: takes any keystroke and hands focus,
// click, key and leave events to its EntryField.
class EntryLineEdit : public QLineEdit {
    Q_OBJECT
public:
    EntryLineEdit(EntryField* owner, QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class EntryField;
    EntryField* m_owner;
    bool m_pressed = false; // a left press reached the field (and was not refused elsewhere)
};

} // namespace kolven::views
