/*
 * Stacks two arrow buttons whose clicks leave as stepRequested(1) or stepRequested(-1). The limits
 * are only stored here and never checked against a step, so the receiver has to apply them.
 */
#include "UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace kolven::views {

namespace {
QToolButton* arrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    // A held arrow waits 400 ms, then sends another click every 120 ms.
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(120);
    button->setAccessibleName(name);
    button->setFixedWidth(18);
    button->setIconSize(QSize(7, 7));
    return button;
}
} // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = arrowButton(Qt::UpArrow, QStringLiteral("Up"), this);
    m_down = arrowButton(Qt::DownArrow, QStringLiteral("Down"), this);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepRequested(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepRequested(-1); });
}

void UpDown::setPairHeight(int height)
{
    setFixedHeight(height);
    m_up->setFixedHeight(height / 2);
    // The lower arrow takes the odd pixel: a height of 25 gives 12 and 13.
    m_down->setFixedHeight(height - height / 2);
}

void UpDown::release()
{
    // setDown(false) emits no click, so letting go asks for no further step.
    m_up->setDown(false);
    m_down->setDown(false);
}

void UpDown::setRange(std::int32_t min, std::int32_t max)
{
    m_min = min;
    // With 0 to 100 stored, setMinimum(150) gives 150 to 150.
    m_max = max < min ? min : max;
}

} // namespace kolven::views
