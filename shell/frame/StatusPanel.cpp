#include "StatusPanel.h"

#include <QMouseEvent>

namespace kolven {

StatusPanel::StatusPanel(const QString& key, const QString& text, QWidget* parent) : QLabel(text, parent), m_key(key)
{
    setObjectName(key);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMargin(2);
    setIndent(4);
    setTextFormat(Qt::PlainText);
}

void StatusPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void StatusPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace kolven
