#pragma once

#include <QEvent>
#include <QObject>

namespace kolven::test {

// Counts the timer shots and queued calls the event loop delivers, to tell a
// quiet wait from a loop that spins.
class EventCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer || event->type() == QEvent::MetaCall)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace kolven::test
