#pragma once

#include "link/CompletionQueue.h"

#include <QObject>

// Delivers link completions (and boxes the link thread asks for) to the thread of
// `context`, the window's, through its event loop as queued calls. Work delivered
// after `context` has gone is dropped.
class QtCompletionQueue final : public kolven::CompletionQueue {
public:
    explicit QtCompletionQueue(QObject* context) : m_context(context) {}
    void deliver(std::function<void()> work) override;

private:
    QObject* m_context;
};
