#include "EntryLineEdit.h"

#include "EntryField.h"
#include "FocusGuard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace kolven::views {

namespace {
// Focus that goes to another window, a popup or the menu bar and comes back
// is not entering or leaving the field.
bool passingFocus(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}
} // namespace

EntryLineEdit::EntryLineEdit(EntryField* owner, QWidget* parent) : QLineEdit(parent), m_owner(owner) {}

void EntryLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    FocusGuard::instance().setActive(m_owner);
    if (!passingFocus(event->reason()))
        m_owner->enter();
}

void EntryLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    FocusGuard::instance().clearActive(m_owner);
    if (passingFocus(event->reason()))
        return;
    if (!m_owner->focusLost(event->reason()) && event->reason() == Qt::MouseFocusReason)
        FocusGuard::instance().swallowPendingPress(window());
}

void EntryLineEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void EntryLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A click: the release of a press this field received (a refused leave elsewhere swallows the press).
    if (event->button() == Qt::LeftButton && std::exchange(m_pressed, false))
        m_owner->enter();
}

void EntryLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_owner->handleKey(event->key(), event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool EntryLineEdit::focusNextPrevChild(bool next)
{
    if (!m_owner->leaveByTab())
        return true;
    const bool moved = QLineEdit::focusNextPrevChild(next);
    if (hasFocus())
        m_owner->m_checkedBeforeLeaving = false;
    return moved;
}

} // namespace kolven::views
