#pragma once

#include <QObject>

class QWidget;

namespace kolven {

// Makes the shortcuts of a window's own commands win over the keys a text field
// keeps for itself: in the frame Ctrl+X starts Export, also while the cursor is in
// an entry field (cutting stays on the field's context menu and Shift+Delete).
// Installed on the application; it turns down the override a widget of `window`
// asks for when the key is the shortcut of one of the window's enabled actions.
class MenuShortcutFilter final : public QObject {
    Q_OBJECT
public:
    explicit MenuShortcutFilter(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

} // namespace kolven
