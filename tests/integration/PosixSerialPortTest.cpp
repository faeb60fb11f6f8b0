/*
 * Checks the serial port on a pseudo-terminal whose master side the test itself plays, sending and
 * receiving as the board would. The first tests cover the port alone: bytes, deadlines, waiting
 * input and hang-up. Two more put RSComm on top, with a thread answering the probe, to see how a
 * lost line or a cancelled wait reaches the link as a fault without a dialog. The rest covers
 * refused opens, the wording of their errors and the map from port numbers to device paths.
 */
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFolder.h"

#include "base/ProgramFolder.h"
#include "base/UniqueFd.h"
#include "link/PortMap.h"
#include "link/PosixSerialPort.h"
#include "link/RSComm.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using kolven::PosixSerialPort;
using kolven::SteadyClock;

namespace {

// A pseudo-terminal whose master side plays the board.
class Pty {
public:
    Pty()
    {
        char name[256] = {};
        int master = -1;
        int slave = -1;
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        m_master.reset(master);
        m_path = name;
        // The slave stays open so that the line does not hang up while the port is closed.
        m_slave.reset(slave);
        // In its default mode the terminal would echo the bytes sent, translate line ends and hold
        // input back until a line is complete.
        termios tio{};
        ::tcgetattr(m_slave.get(), &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave.get(), TCSANOW, &tio);
    }
    ~Pty() { closeMaster(); }
    const std::string& path() const { return m_path; }
    void closeMaster() { m_master.reset(); }
    void send(const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_EQ(::write(m_master.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The next byte from the host, waiting at most a second.
    std::optional<std::uint8_t> receive()
    {
        pollfd p{m_master.get(), POLLIN, 0};
        if (::poll(&p, 1, 1000) != 1)
            return std::nullopt;
        std::uint8_t b = 0;
        // poll also reports a hang-up as ready; the read then yields no byte and the result is
        // empty.
        if (::read(m_master.get(), &b, 1) != 1)
            return std::nullopt;
        return b;
    }
    int master() const { return m_master.get(); }

private:
    kolven::UniqueFd m_master;
    kolven::UniqueFd m_slave;
    std::string m_path;
};

kolven::SystemClock gSystemClock;

// The time runs from this call, so a deadline is made right before the wait it limits. A negative
// duration gives one already past.
kolven::Deadline in(kolven::Duration d)
{
    return kolven::Deadline(gSystemClock, d);
}

TEST(PosixSerialPort, CarriesEveryByteValueUnchangedBothWays)
{
    Pty pty;
    PosixSerialPort port;
    port.setDevicePath(pty.path());
    port.setSettings("19200,n,8,1");
    ASSERT_EQ(port.open(), std::nullopt);
    ASSERT_TRUE(port.isOpen());

    std::vector<std::uint8_t> all;
    for (int v = 0; v < 256; ++v)
        all.push_back(static_cast<std::uint8_t>(v));
    // The 256 bytes are queued before the first read, so the port must hand out buffered input one
    // byte at a time and in order.
    pty.send(all);
    for (int v = 0; v < 256; ++v) {
        auto got = port.readByte(in(1s));
        ASSERT_TRUE(got) << v;
        EXPECT_EQ(*got, v);
    }
    // Values a terminal may act on instead of passing through: line feed, carriage return,
    // interrupt, the flow control pair 0x11 and 0x13, and delete; 0xFF and 0x00 are the two ends
    // of the range.
    for (int v : {0x0A, 0x0D, 0x03, 0x11, 0x13, 0x7F, 0xFF, 0x00}) {
        ASSERT_TRUE(port.writeByte(static_cast<std::uint8_t>(v)));
        EXPECT_EQ(pty.receive(), v);
    }
}

TEST(PosixSerialPort, ReadWaitsUntilTheDeadlineAndNoLonger)
{
    Pty pty;
    PosixSerialPort port;
    port.setDevicePath(pty.path());
    ASSERT_EQ(port.open(), std::nullopt);
    // Kept in a variable so that both limits below are measured from the same moment; the 200 ms
    // allow for a busy machine.
    auto deadline = in(50ms);
    EXPECT_EQ(port.readByte(deadline), std::nullopt);
    auto now = SteadyClock::now();
    EXPECT_GE(now, deadline.at());
    EXPECT_LT(now, deadline.at() + 200ms);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.readByte(in(-1s)), std::nullopt) << "a past deadline returns at once";
}

TEST(PosixSerialPort, WaitsTheRemainingTimeOfADeadlineOnAnotherClock)
{
    // A fake clock stands still: the port waits the time left once, on the real line, and gives up.
    Pty pty;
    PosixSerialPort port;
    port.setDevicePath(pty.path());
    ASSERT_EQ(port.open(), std::nullopt);
    kolven::FakeClock fake;
    const auto started = SteadyClock::now();
    EXPECT_EQ(port.readByte(kolven::Deadline(fake, 30ms)), std::nullopt);
    const auto waited = SteadyClock::now() - started;
    EXPECT_GE(waited, 30ms);
    EXPECT_LT(waited, 1s);
    pty.send({0x42});
    EXPECT_EQ(port.readByte(kolven::Deadline(fake, 1s)), 0x42);
}

TEST(PosixSerialPort, CountsAndFlushesWaitingBytes)
{
    Pty pty;
    PosixSerialPort port;
    port.setDevicePath(pty.path());
    ASSERT_EQ(port.open(), std::nullopt);
    EXPECT_EQ(port.bytesWaiting(), 0);
    pty.send({1, 2, 3});
    // Bytes written to the master may take a moment to reach the other side, so the count is
    // polled in 1 ms steps for up to 2 s.
    auto until = in(2s);
    while (port.bytesWaiting() < 3 && !until.passed())
        ::poll(nullptr, 0, 1);
    EXPECT_EQ(port.bytesWaiting(), 3);
    port.flushInput();
    EXPECT_EQ(port.bytesWaiting(), 0);
    EXPECT_EQ(port.readByte(in(20ms)), std::nullopt);
}

TEST(PosixSerialPort, HangUpClosesThePortInsteadOfWaiting)
{
    Pty pty;
    PosixSerialPort port;
    port.setDevicePath(pty.path());
    ASSERT_EQ(port.open(), std::nullopt);
    // With the master closed no further byte can come; the port must notice this rather than sit
    // out the 5 s.
    pty.closeMaster();
    auto started = SteadyClock::now();
    EXPECT_EQ(port.readByte(in(5s)), std::nullopt);
    EXPECT_LT(SteadyClock::now() - started, 1s);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.hungUp());
    EXPECT_FALSE(port.writeByte(0xFF));
}

TEST(PosixSerialPort, HangUpDuringAnExchangeFaultsTheLinkWithoutADialog)
{
    Pty pty;
    kolven::test::TempFolder folder;
    // This setting outlasts the test, so it is set back to "." before the temporary folder is
    // removed.
    kolven::setProgramFolder(folder.path());
    kolven::SystemClock clock;
    kolven::test::ScriptedPrompter prompter(clock);
    RSComm link(prompter, clock);
    PosixSerialPort port;
    port.setDevicePath(pty.path());

    std::thread board([&] {
        // Answers the probe, then pulls the cable after the first byte of a read.
        for (int i = 0; i < 2; ++i) {
            auto b = pty.receive();
            if (!b)
                return;
            if (i == 0)
                pty.send({0x55});
        }
        pty.closeMaster();
    });
    link.OpenRSComm(port);
    EXPECT_TRUE(link.OnlineMode);
    auto started = SteadyClock::now();
    EXPECT_EQ(link.RSRead("W98"), "0");
    // Joined before pty goes out of scope, as the thread uses it by reference.
    board.join();
    EXPECT_LT(SteadyClock::now() - started, 1s);
    EXPECT_TRUE(link.CommError);
    EXPECT_TRUE(prompter.prompts.empty());
    EXPECT_FALSE(port.isOpen());
    link.CloseRSComm();
    kolven::setProgramFolder(".");
}

TEST(PosixSerialPort, CancellingAWaitOnASilentBoardEndsItAtOnceAsAFault)
{
    Pty pty;
    kolven::test::TempFolder folder;
    kolven::setProgramFolder(folder.path());
    kolven::SystemClock clock;
    kolven::test::ScriptedPrompter prompter(clock);
    RSComm link(prompter, clock);
    PosixSerialPort port;
    port.setDevicePath(pty.path());
    std::thread board([&] {
        if (pty.receive())
            pty.send({0x55}); // the probe; then the board falls silent
    });
    link.OpenRSComm(port);
    // After this nothing answers on the master, so the read below is bound to wait.
    board.join();
    ASSERT_TRUE(link.OnlineMode);

    // The read waits on its own thread; the window's thread cancels it 200 ms in.
    std::string value;
    auto started = SteadyClock::now();
    // value belongs to the link thread until join(); the test reads it after that.
    std::thread linkThread([&] { value = link.RSRead("W98"); });
    // Gives the read time to start waiting, so that the cancel meets a wait in progress. These 200
    // ms are part of the 700 ms allowed below.
    std::this_thread::sleep_for(200ms);
    link.engine().cancelWait();
    linkThread.join();
    EXPECT_LT(SteadyClock::now() - started, 700ms) << "not the 5 s of three time-outs";
    EXPECT_EQ(value, "0");
    EXPECT_TRUE(link.CommError);
    EXPECT_TRUE(prompter.prompts.empty()) << "no box: the wait was cancelled";
    // Unlike a hang-up, a cancel leaves the device open.
    EXPECT_TRUE(port.isOpen());

    // The next probe starts afresh.
    std::thread again([&] {
        for (int i = 0; i < 2; ++i)
            if (pty.receive())
                pty.send({0x55});
    });
    link.OpenRSComm(port);
    EXPECT_TRUE(link.OnlineMode);
    EXPECT_FALSE(link.CommError);
    link.CloseRSComm(); // its goodbye is the second byte answered
    again.join();
    kolven::setProgramFolder(".");
}

TEST(PosixSerialPort, SecondOpenOfTheSameDeviceIsBusy)
{
    Pty pty;
    PosixSerialPort first, second;
    first.setDevicePath(pty.path());
    second.setDevicePath(pty.path());
    ASSERT_EQ(first.open(), std::nullopt);
    auto error = second.open();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, EBUSY);
    EXPECT_EQ(error->source, pty.path());
    EXPECT_NE(error->description.find(pty.path()), std::string::npos);
    EXPECT_NE(error->description.find("Another program holds the port"), std::string::npos);
    first.close();
    EXPECT_EQ(second.open(), std::nullopt);
}

TEST(PosixSerialPort, MissingDeviceIsReportedWithPathAndReason)
{
    PosixSerialPort port;
    port.setDevicePath("/dev/kolven-no-such-port");
    auto error = port.open();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, ENOENT);
    EXPECT_EQ(error->source, "/dev/kolven-no-such-port");
    EXPECT_EQ(error->description, "Cannot open /dev/kolven-no-such-port: No such file or directory. There is no serial "
                                  "device at this path: check that the adapter is plugged in, the port number and "
                                  "Support/PortMap.cfg.");
    EXPECT_FALSE(port.isOpen());
}

TEST(PosixSerialPort, FileThatIsNoTerminalIsRefused)
{
    kolven::test::TempFolder folder;
    // A plain file can be opened, so the refusal has to come from finding that it is no terminal.
    folder.write("plain", "x");
    PosixSerialPort port;
    port.setDevicePath(folder.file("plain"));
    auto error = port.open();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, ENOTTY);
    EXPECT_NE(error->description.find("not a serial device"), std::string::npos);
}

TEST(PosixSerialPort, UnsupportedSpeedIsRefused)
{
    Pty pty;
    PosixSerialPort port;
    port.setDevicePath(pty.path());
    // 1234 is no standard baud rate, so the device itself is fine and the settings are what is
    // refused.
    port.setSettings("1234,n,8,1");
    auto error = port.open();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, EINVAL);
}

TEST(OpenErrors, PermissionDeniedNamesTheDevicesGroupAndTheWayOut)
{
    kolven::test::TempFolder folder;
    folder.write("ttyX", "");
    // The error number is handed in, so no device has to deny access, not even when the test runs
    // as root. The file exists and so has a group to name.
    auto error = kolven::describeOpenError(EACCES, folder.file("ttyX"));
    EXPECT_EQ(error.number, EACCES);
    EXPECT_EQ(error.source, folder.file("ttyX"));
    const auto& text = error.description;
    // The match stops at the opening quote because the group's name depends on the machine.
    EXPECT_EQ(
        text.rfind("Cannot open " + folder.file("ttyX") + ": Permission denied. The device belongs to the group \"", 0),
        0u)
        << text;
    EXPECT_NE(text.find("add your user to that group"), std::string::npos) << text;
    EXPECT_NE(text.find("log in again"), std::string::npos) << text;
    EXPECT_EQ(text.find("sudo"), std::string::npos) << text;
    EXPECT_EQ(text.find("as root"), std::string::npos) << text;
}

TEST(OpenErrors, CausesAreToldApart)
{
    auto none = kolven::describeOpenError(ENODEV, "/dev/ttyUSB0").description;
    auto busy = kolven::describeOpenError(EBUSY, "/dev/ttyUSB0").description;
    auto other = kolven::describeOpenError(EIO, "/dev/ttyUSB0").description;
    EXPECT_NE(none.find("There is no serial device"), std::string::npos);
    EXPECT_NE(busy.find("Another program holds the port"), std::string::npos);
    // A number without advice of its own gets just the system's text.
    EXPECT_EQ(other, "Cannot open /dev/ttyUSB0: Input/output error.");
}

TEST(PortMap, NamesTheDeviceOfAPortElseTheDefault)
{
    // Blanks, the CR of a CR LF line end and further fields do not become part of the device path.
    EXPECT_EQ(kolven::mappedDevice(" 5 , /dev/ttyUSB0 \r\n7,/dev/serial/by-id/usb-X_Y-if00,extra\n", 5),
              "/dev/ttyUSB0");
    EXPECT_EQ(kolven::mappedDevice("5,/dev/ttyUSB0\n7,/dev/serial/by-id/usb-X_Y-if00,extra\n", 7),
              "/dev/serial/by-id/usb-X_Y-if00");
    EXPECT_EQ(kolven::mappedDevice("5,/dev/ttyUSB0\n", 6), std::nullopt);
    // A line with no device gives nothing; the path of the next line is not taken for it. In the
    // case after it, a word is not read as port 0.
    EXPECT_EQ(kolven::mappedDevice("5\n6,/dev/x\n", 5), std::nullopt);
    EXPECT_EQ(kolven::mappedDevice("abc,/dev/x\n", 0), std::nullopt);

    kolven::test::TempFolder folder;
    kolven::setProgramFolder(folder.path());
    // Without a map file, port n is /dev/ttyS(n-1): 12 gives /dev/ttyS11.
    EXPECT_EQ(kolven::deviceForPort(1), "/dev/ttyS0");
    EXPECT_EQ(kolven::deviceForPort(12), "/dev/ttyS11");
    folder.write("Support/PortMap.cfg", "1,/dev/ttyUSB3\r\n");
    // The file was written after the calls above, so a lookup made without it must not stick.
    EXPECT_EQ(kolven::deviceForPort(1), "/dev/ttyUSB3");
    EXPECT_EQ(kolven::deviceForPort(2), "/dev/ttyS1");
    kolven::setProgramFolder(".");
}

TEST(PortMap, PortNumberOpensTheMappedDeviceUnlessAPathIsGiven)
{
    Pty pty;
    kolven::test::TempFolder folder;
    kolven::setProgramFolder(folder.path());
    folder.write("Support/PortMap.cfg", "4," + pty.path() + "\r\n");
    PosixSerialPort port;
    port.setPortNumber(4);
    EXPECT_EQ(port.devicePath(), pty.path());
    EXPECT_EQ(port.open(), std::nullopt);
    port.close();
    port.setDevicePath("/dev/kolven-no-such-port");
    EXPECT_EQ(port.devicePath(), "/dev/kolven-no-such-port");
    // An empty path takes back the explicit one, and the port number decides again.
    port.setDevicePath("");
    EXPECT_EQ(port.devicePath(), pty.path());
    kolven::setProgramFolder(".");
}

} // namespace
