#include "ShiftDataHoldButton.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace kolven::views {

namespace {
// Notes whether a modal window blocked the watched window meanwhile.
class BlockWatch : public QObject {
public:
    explicit BlockWatch(QWidget* window) : m_window(window) { m_window->installEventFilter(this); }
    ~BlockWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    bool blocked = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        return false;
    }

private:
    QPointer<QWidget> m_window;
};
} // namespace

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
    const Qt::MouseButton button = e->button();
    QPointer<ShiftDataHoldButton> self(this);
    bool blocked = false;
    {
        BlockWatch watch(window());
        emit mousePressed();
        blocked = watch.blocked;
    }
    if (!self)
        return;
    // A box shown while the command was written (the link's Retry) swallows the
    // release; a button let go meanwhile must not leave the command held.
    if (blocked && !(QGuiApplication::mouseButtons() & button)) {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            setDown(false);
        emit mouseReleased();
    }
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
