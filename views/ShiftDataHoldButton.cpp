#include "ShiftDataHoldButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kolven::views {

ShiftDataHoldButton::ShiftDataHoldButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

bool ShiftDataHoldButton::event(QEvent* e)
{
    // The access key only moves the focus here; it must not fire the command.
    if (e->type() == QEvent::Shortcut) {
        setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QPushButton::event(e);
}

void ShiftDataHoldButton::mousePressEvent(QMouseEvent* e)
{
    setDown(true);
    e->accept();
    emit mousePressed();
}

void ShiftDataHoldButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->buttons() == Qt::NoButton)
        setDown(false);
    e->accept();
    emit mouseReleased();
}

// A double click arrives in place of the second press.
void ShiftDataHoldButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e);
}

void ShiftDataHoldButton::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        e->accept();
        return;
    default:
        QPushButton::keyPressEvent(e);
    }
}

void ShiftDataHoldButton::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Select) {
        e->accept();
        return;
    }
    QPushButton::keyReleaseEvent(e);
}

} // namespace kolven::views
