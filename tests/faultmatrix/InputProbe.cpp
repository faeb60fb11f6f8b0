#include "InputProbe.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace kolven::test {

namespace {
constexpr int kTickMs = 10;
constexpr int kKeyMs = 50;
} // namespace

InputProbe::InputProbe()
{
    m_clock.start();
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(kTickMs);
    QObject::connect(&m_ticker, &QTimer::timeout, this, [this] {
        const double now = nowMs();
        m_timerLate = std::max(m_timerLate, now - m_nextTick);
        m_nextTick = now + kTickMs;
        ++m_ticks;
    });
    m_keyTimer.setInterval(kKeyMs);
    QObject::connect(&m_keyTimer, &QTimer::timeout, this, [this] {
        if (m_postedAt >= 0)
            return; // the last one still waits: its wait grows and is counted when it comes
        m_postedAt = nowMs();
        QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    });
}

void InputProbe::start()
{
    m_timerLate = 0;
    m_keyWait = 0;
    m_ticks = 0;
    m_keys = 0;
    m_postedAt = -1;
    m_nextTick = nowMs() + kTickMs;
    m_ticker.start();
    m_keyTimer.start();
}

void InputProbe::stop()
{
    m_ticker.stop();
    m_keyTimer.stop();
    // A key press still waiting counts with the wait it has had so far.
    if (m_postedAt >= 0)
        m_keyWait = std::max(m_keyWait, nowMs() - m_postedAt);
}

void InputProbe::keyPressEvent(QKeyEvent* event)
{
    if (m_postedAt >= 0) {
        m_keyWait = std::max(m_keyWait, nowMs() - m_postedAt);
        ++m_keys;
    }
    m_postedAt = -1;
    QLineEdit::keyPressEvent(event);
}

} // namespace kolven::test
