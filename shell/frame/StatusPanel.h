#pragma once

#include <QLabel>

namespace kolven {

// One panel of the frame's status bar: a sunken label that reports clicks.
// The key names the panel ("STATUS", "MODE", "DATE", "TIME").
//
// The mode panel ("MODE") is a button as well, looking like the other panels:
// Tab reaches it, Space or Enter clicks it, a focus frame shows where the focus
// is, and assistive technology sees a button named by its text.
class StatusPanel : public QLabel {
    Q_OBJECT
public:
    StatusPanel(const QString& key, const QString& text, QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    // The panel acts as a button (the mode panel).
    bool isButton() const { return m_button; }

    // How the panel stands out: plain, good news (dark green) or an alarm
    // (white on red).
    enum class Tone { Plain, Good, Alarm };
    void setTone(Tone tone);
    Tone tone() const { return m_tone; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
    bool m_button = false;
    bool m_pressed = false;
    Tone m_tone = Tone::Plain;
};

} // namespace kolven
