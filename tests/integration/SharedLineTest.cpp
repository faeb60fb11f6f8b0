#include "base/UniqueFd.h"
#include "link/Clock.h"
#include "link/PosixSerialPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Another program that reads the same serial device takes some of the bytes: the
// port, woken for a byte that is gone when it reads, waits on and stays open.
TEST(SharedLine, AByteTakenByAnotherReaderIsNoHangUp)
{
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const kolven::UniqueFd masterEnd(master);
    const kolven::UniqueFd slaveEnd(slave);
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);

    kolven::PosixSerialPort port;
    port.setDevicePath(name);
    ASSERT_FALSE(port.open());

    // `slave` was opened first: the other reader.
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::thread other([&] {
        while (!stop) {
            pollfd p{slave, POLLIN, 0};
            if (::poll(&p, 1, 10) == 1 && (p.revents & POLLIN)) {
                std::uint8_t b = 0;
                if (::read(slave, &b, 1) == 1)
                    ++taken;
            }
        }
    });

    kolven::SystemClock clock;
    int received = 0;
    for (int i = 0; i < 300 && port.isOpen(); ++i) {
        const std::uint8_t b = 0x55;
        ASSERT_EQ(::write(master, &b, 1), 1);
        if (port.readByte(kolven::Deadline(clock, 5ms)))
            ++received;
    }
    stop = true;
    other.join();
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(port.hungUp());
    EXPECT_GT(taken.load() + received, 0);
    port.close();
}

} // namespace
