#pragma once

#include <QPushButton>

namespace kolven::views {

// A command button for a momentary controller command: it reports each mouse
// button going down and coming up (any button), and ignores the keyboard and its
// access key, so that the command is held exactly as long as the mouse says.
class ShiftDataHoldButton : public QPushButton {
    Q_OBJECT
public:
    explicit ShiftDataHoldButton(const QString& caption, QWidget* parent = nullptr);

signals:
    void mousePressed();
    void mouseReleased();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};

} // namespace kolven::views
