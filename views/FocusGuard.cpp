/*
 * An application-wide event filter tracks the entry field that has the focus. It holds back an
 * access key aimed at another widget of that window until the field accepts its text, and drops a
 * mouse press only after swallowPendingPress() armed it.
 */
#include "FocusGuard.h"

#include "EntryField.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace kolven::views {

FocusGuard& FocusGuard::instance()
{
    // The guard is a child of qApp and dies with it; the QPointer then reads null and the next
    // call builds a new one.
    static QPointer<FocusGuard> guard;
    if (!guard)
        guard = new FocusGuard;
    return *guard;
}

FocusGuard::FocusGuard() : QObject(qApp)
{
    qApp->installEventFilter(this);
}

void FocusGuard::clearActive(EntryField* field)
{
    // A field may clear only itself, not another that became active since.
    if (m_active == field)
        m_active = nullptr;
}

void FocusGuard::swallowPendingPress(QWidget* window)
{
    m_swallowIn = window;
    // Only the press being delivered right now; never a later one.
    QTimer::singleShot(0, this, [this] { m_swallowIn = nullptr; });
}

bool FocusGuard::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::Shortcut)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);

    if (type != QEvent::Shortcut) {
        if (m_swallowIn && widget->window() == m_swallowIn) {
            m_swallowIn = nullptr;
            return true;
        }
        return false;
    }

    EntryField* field = m_active;
    if (!field || widget->window() != field->window() || widget == field || field->isAncestorOf(widget))
        return false;
    // This label's access key leads back to the same field, so nothing is left.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy() == field->textField())
        return false;
    return !field->checkBeforeLeaving();
}

} // namespace kolven::views
