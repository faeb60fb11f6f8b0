/*
 * Keeps a text field from claiming a key that is the shortcut of an enabled action in its window.
 * Qt sends ShortcutOverride before it tries the shortcuts, and a widget accepting it would get the
 * key as plain input, so the event is ignored and withheld from the widget.
 */
#include "MenuShortcutFilter.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace kolven {

MenuShortcutFilter::MenuShortcutFilter(QWidget* window) : QObject(window), m_window(window) {}

bool MenuShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Without the keypad flag, a keypad key matches a shortcut written for the plain key.
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const QAction* action : m_window->findChildren<QAction*>()) {
        if (!action->isEnabled() || action->shortcut().isEmpty())
            continue;
        if (action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            // Not taken by the widget: the shortcut runs the command.
            event->ignore();
            return true;
        }
    }
    return false;
}

} // namespace kolven
