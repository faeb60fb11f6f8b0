#pragma once

#include <QWidget>

#include <cstdint>

class QToolButton;

namespace kolven::views {

// The up/down arrow pair of an entry field. It holds the field's Min and Max
// and asks for a step; the field does the stepping from its own text. The
// arrows never take the focus, so the text field keeps it while they are used.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    std::int32_t minimum() const { return m_min; }
    std::int32_t maximum() const { return m_max; }
    // Sets both limits; a maximum below the minimum is raised to it.
    void setRange(std::int32_t min, std::int32_t max);
    void setMaximum(std::int32_t max) { setRange(m_min, max); }
    void setMinimum(std::int32_t min) { setRange(min, m_max); }

    // Both arrows together take `height` (the height of the text field beside them).
    void setPairHeight(int height);

    // Lets go of an arrow held down, so it stops repeating.
    void release();

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    // An arrow was pressed (or repeats while held): +1 up, -1 down.
    void stepRequested(int delta);

private:
    QToolButton* m_up;
    QToolButton* m_down;
    std::int32_t m_min = 0;
    std::int32_t m_max = 100;
};

} // namespace kolven::views
