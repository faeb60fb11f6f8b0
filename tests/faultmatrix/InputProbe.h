#pragma once

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

namespace kolven::test {

// How well the window's thread answers while it runs: a 10 ms timer notes how
// late each of its ticks comes, and a key press posted every 50 ms to a line
// edit of its own notes how long it waited to be handled.
class InputProbe final : public QLineEdit {
public:
    InputProbe();
    // Starts measuring afresh.
    void start();
    void stop();
    // The largest lateness of a tick and wait of a key press since start(), in milliseconds.
    double timerLateMs() const { return m_timerLate; }
    double keyWaitMs() const { return m_keyWait; }
    int ticks() const { return m_ticks; }
    int keys() const { return m_keys; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    double nowMs() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e6; }

    QElapsedTimer m_clock;
    QTimer m_ticker;
    QTimer m_keyTimer;
    double m_nextTick = 0;
    double m_postedAt = -1;
    double m_timerLate = 0;
    double m_keyWait = 0;
    int m_ticks = 0;
    int m_keys = 0;
};

} // namespace kolven::test
