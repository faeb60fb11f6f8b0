/*
 * Runs a simulated board behind a pseudo-terminal inside the test process. The constructor opens
 * both ends and starts a thread, which feeds each received byte to the protocol object and writes
 * its reply back, altered while refusals remain. The destructor stops and joins that thread before
 * the descriptors and the protocol it uses are destroyed.
 */
#include "CliTestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kolven::test {

RefusingBoard::RefusingBoard(std::uint16_t address, int refusals) : m_refusals(refusals)
{
    m_protocol.setSensitive([address](std::uint16_t a) { return a == address; });
    m_master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    char name[128];
    if (!m_master || ::grantpt(m_master.get()) != 0 || ::unlockpt(m_master.get()) != 0 ||
        ::ptsname_r(m_master.get(), name, sizeof name) != 0) {
        ADD_FAILURE() << "cannot open a pseudo-terminal: " << std::strerror(errno);
        return;
    }
    // Held open and raw, so that nothing is echoed before the host sets the line up.
    m_slaveHold.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios t{};
    if (!m_slaveHold || ::tcgetattr(m_slaveHold.get(), &t) != 0) {
        ADD_FAILURE() << "cannot open " << name << ": " << std::strerror(errno);
        return;
    }
    ::cfmakeraw(&t);
    ::tcsetattr(m_slaveHold.get(), TCSANOW, &t);
    // Set only after both ends are open, so an empty name tells the test that there is no board.
    m_device = name;
    m_thread = std::thread([this] { serve(); });
}

RefusingBoard::~RefusingBoard()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void RefusingBoard::serve()
{
    while (!m_stop) {
        struct pollfd p = {m_master.get(), POLLIN, 0};
        // The 20 ms limit lets the loop see m_stop soon even when the line is idle.
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        std::uint8_t in[256];
        ssize_t n = ::read(m_master.get(), in, sizeof in);
        for (ssize_t i = 0; i < n; ++i) {
            auto reply = m_protocol.receive(in[i]);
            if (!reply)
                continue;
            std::uint8_t out = *reply;
            if (m_protocol.lastHostByteSensitive() && m_refusals > 0) {
                --m_refusals;
                // XOR with a non-zero value always changes the byte: 0x2C goes out as 0x76.
                out ^= 0x5A;
            }
            [[maybe_unused]] auto written = ::write(m_master.get(), &out, 1);
        }
    }
}

} // namespace kolven::test
