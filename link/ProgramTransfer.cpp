#include "ProgramTransfer.h"

#include "RSComm.h"

#include <chrono>
#include <exception>

namespace kolven {

namespace {
// How soon a step looks again when another link call holds the link.
constexpr auto kBusyRetry = std::chrono::milliseconds(50);
} // namespace

ProgramTransfer::~ProgramTransfer()
{
    release();
}

void ProgramTransfer::release()
{
    if (m_holding) {
        m_holding = false;
        m_link.engine().release();
    }
}

void ProgramTransfer::waitFor(Duration wait)
{
    m_nextTurn = m_link.engine().clock().now() + wait;
}

bool ProgramTransfer::step()
{
    if (m_finished)
        return false;
    if (m_inStep || m_link.engine().clock().now() < m_nextTurn)
        return true;
    if (!m_holding) {
        if (!m_link.engine().hold()) {
            waitFor(kBusyRetry);
            return true;
        }
        m_holding = true;
    }
    m_inStep = true;
    try {
        runStep();
    } catch (const std::exception& e) {
        failed(e.what());
        m_ending = true;
    }
    m_inStep = false;
    if (m_ending) {
        m_finished = true;
        release();
        return false;
    }
    return true;
}

void ProgramTransfer::runToEnd(Clock& clock)
{
    if (!m_holding && m_link.Busy())
        return;
    while (step())
        clock.sleepUntil(m_nextTurn);
}

} // namespace kolven
