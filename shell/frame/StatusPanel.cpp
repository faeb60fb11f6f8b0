/*
 * A label that emits clicked() and changes its colours with a tone. Mouse, keyboard and assistive
 * technology each have their own path to that one signal. The keyboard path and the accessible
 * button exist only for the panel whose key is "MODE", while a left click works on every panel. An
 * accessibility factory, installed with the first panel, supplies the button's interface when Qt
 * asks for one.
 */
#include "StatusPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace kolven {

namespace {

// The mode panel as assistive technology sees it: a button with a press action.
class ButtonPanelAccessible : public QAccessibleWidget {
public:
    explicit ButtonPanelAccessible(StatusPanel* panel) : QAccessibleWidget(panel, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        // A name set by setAccessibleName() wins; without one the panel's present text is the
        // name, so it follows each change of the text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return panel()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        // An action arrives as a direct call, not as an input event, so the disabled state has to
        // be tested here.
        if (action == pressAction() && widget()->isEnabled())
            emit panel()->clicked();
    }

private:
    StatusPanel* panel() const { return static_cast<StatusPanel*>(widget()); }
};

// Qt asks the installed factories about every kind of object, hence the checks of type, role and
// class name. Null leaves the object to other factories or to Qt's own interface.
QAccessibleInterface* buttonPanelAccessible(const QString& className, QObject* object)
{
    auto* panel = qobject_cast<StatusPanel*>(object);
    if (panel && panel->isButton() && className == QLatin1String(StatusPanel::staticMetaObject.className()))
        return new ButtonPanelAccessible(panel);
    return nullptr;
}

} // namespace

StatusPanel::StatusPanel(const QString& key, const QString& text, QWidget* parent)
    : QLabel(text, parent), m_key(key), m_button(key == QLatin1String("MODE"))
{
    // A function-local static runs its initializer once, so the factory is installed once however
    // many panels are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(buttonPanelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setObjectName(key);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMargin(2);
    setIndent(4);
    setTextFormat(Qt::PlainText);
    // No Tab stop: F3 and the View menu are the keyboard's way on and off line. A click
    // acts without taking the focus from the field being edited.
    setFocusPolicy(Qt::NoFocus);
}

void StatusPanel::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    // Starting from the parent's palette drops the colours of the tone before: going from Alarm to
    // Good leaves no red background or white text behind.
    QPalette colours = parentWidget() ? parentWidget()->palette() : QPalette();
    QFont bold = font();
    bold.setBold(tone != Tone::Plain);
    if (tone == Tone::Good) {
        colours.setColor(QPalette::WindowText, QColor(0, 110, 0));
    } else if (tone == Tone::Alarm) {
        colours.setColor(QPalette::Window, QColor(190, 0, 0));
        colours.setColor(QPalette::WindowText, Qt::white);
    }
    setAutoFillBackground(tone == Tone::Alarm);
    setPalette(colours);
    setFont(bold);
}

void StatusPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

// A click needs a left press and a left release inside the panel; dragging off before letting go
// cancels it. Any release clears the flag, so a press cannot carry over to a later one.
void StatusPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void StatusPanel::keyPressEvent(QKeyEvent* event)
{
    // Enter on the keypad arrives with KeypadModifier, which is therefore ignored. With Ctrl, Alt
    // or Shift held the key goes on to QLabel.
    if (m_button && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select:
            event->accept();
            // A held key clicks once; its repeats are accepted but do nothing.
            if (!event->isAutoRepeat())
                emit clicked();
            return;
        default:
            break;
        }
    }
    QLabel::keyPressEvent(event);
}

void StatusPanel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // One pixel in on each side, so that the focus frame stays inside the sunken border.
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace kolven
