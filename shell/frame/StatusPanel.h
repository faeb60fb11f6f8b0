#pragma once

#include <QLabel>

namespace kolven {

// One panel of the frame's status bar: a sunken label that reports clicks.
// The key names the panel ("STATUS", "MODE", "DATE", "TIME").
class StatusPanel : public QLabel {
    Q_OBJECT
public:
    StatusPanel(const QString& key, const QString& text, QWidget* parent = nullptr);

    const QString& key() const { return m_key; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_key;
    bool m_pressed = false;
};

} // namespace kolven
