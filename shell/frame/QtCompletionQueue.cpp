/*
 * Queues each piece of work on the context's event loop, never running it inline.
 */
#include "QtCompletionQueue.h"

#include <QMetaObject>

void QtCompletionQueue::deliver(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}
