#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kolven::views {

class EntryField;

// Knows which entry field has the focus and checks it before an access key
// takes the focus elsewhere; swallows the click whose focus change a field
// refused. One instance, watching the whole application.
class FocusGuard : public QObject {
    Q_OBJECT
public:
    static FocusGuard& instance();

    EntryField* active() const { return m_active; }
    void setActive(EntryField* field) { m_active = field; }
    void clearActive(EntryField* field);
    // The mouse press now being delivered in `window` must not reach its widget.
    void swallowPendingPress(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusGuard();

    QPointer<EntryField> m_active;
    QPointer<QWidget> m_swallowIn;
};

} // namespace kolven::views
