#include "PosixSerialPort.h"

#include "PortMap.h"
#include "base/NumericText.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#ifdef __linux__
#include <linux/serial.h>
#endif

namespace kolven {

namespace {

// termios takes speed constants, not plain numbers, so only the rates listed can be set.
std::optional<speed_t> speedCode(long baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return std::nullopt;
    }
}

long baudOf(const std::string& settings)
{
    // The speed is what stands before the first comma: "9600,n,8,1" gives 9600. Without a comma
    // the whole text is read, and a text that starts with no number gives 0, which speedCode
    // refuses.
    auto value = roundToInt32(numericValue(settings.substr(0, settings.find(','))));
    return value ? *value : 0;
}

std::string groupOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    // A group id without a name is shown as its number; an empty result means that the path could
    // not be examined.
    if (const struct group* g = ::getgrgid(info.st_gid))
        return g->gr_name;
    return std::to_string(info.st_gid);
}

std::string userName()
{
    // Access to the device is judged by the effective user, so that is the name to add to the
    // group.
    if (const struct passwd* p = ::getpwuid(::geteuid()))
        return p->pw_name;
    return "your-user-name";
}

int pollTimeoutMs(const Deadline& deadline)
{
    auto left = deadline.remaining();
    // A zero time-out makes poll() look once without waiting, so a byte that has already arrived
    // is still read after the deadline.
    if (left <= Duration::zero())
        return 0;
    // Rounded up, so that a wait that ends without a byte has reached the deadline.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

} // namespace

PortError describeOpenError(int error, const std::string& path)
{
    PortError out;
    out.number = error;
    out.source = path;
    std::string head = "Cannot open " + path + ": ";
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        out.description = head + std::strerror(error) +
                          ". There is no serial device at this path: check that the adapter is plugged in, "
                          "the port number and Support/PortMap.cfg.";
        break;
    case EACCES:
    case EPERM: {
        std::string group = groupOf(path);
        out.description = head + std::strerror(error) + ". ";
        if (group.empty())
            out.description += "Your user may not use this device; ask an administrator for access.";
        else
            out.description += "The device belongs to the group \"" + group +
                               "\": ask an administrator to add your user to that group (usermod -aG " + group + " " +
                               userName() + "), then log out and log in again.";
        break;
    }
    case EBUSY:
    case EWOULDBLOCK:
        // Both codes mean a port in use and are reported under one number.
        out.number = EBUSY;
        out.description = head + std::strerror(EBUSY) + ". Another program holds the port: close it and try again.";
        break;
    default:
        out.description = head + std::strerror(error) + ".";
        break;
    }
    return out;
}

PosixSerialPort::~PosixSerialPort()
{
    close();
}

std::string PosixSerialPort::devicePath() const
{
    // A path set explicitly wins over the port number.
    return m_devicePath.empty() ? deviceForPort(m_port) : m_devicePath;
}

std::optional<PortError> PosixSerialPort::open()
{
    close();
    m_hungUp = false;
    const std::string path = devicePath();

    auto speed = speedCode(baudOf(m_settings));
    if (!speed)
        return systemError(EINVAL, "Cannot open " + path + ": the speed in \"" + m_settings + "\" is not supported.",
                           path);

    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return describeOpenError(errno, path);
    auto fail = [&](int error, const std::string& why) {
        ::ioctl(fd.get(), TIOCNXCL);
        fd.reset();
        return systemError(error, "Cannot open " + path + ": " + why, path);
    };
    if (!::isatty(fd.get()))
        return fail(ENOTTY, "it is not a serial device.");
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return describeOpenError(EBUSY, path);
    ::ioctl(fd.get(), TIOCEXCL);

    termios tio{};
    if (::tcgetattr(fd.get(), &tio) != 0) {
        int error = errno;
        return fail(error, std::string(std::strerror(error)) + ".");
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, *speed);
    ::cfsetospeed(&tio, *speed);
    if (::tcsetattr(fd.get(), TCSANOW, &tio) != 0) {
        int error = errno;
        return fail(error, std::string(std::strerror(error)) + ".");
    }

#ifdef __linux__
    // Many USB adapters otherwise hold each received byte for up to 16 ms. Ptys
    // and some drivers do not support this; they work without it.
    serial_struct serial{};
    if (::ioctl(fd.get(), TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd.get(), TIOCSSERIAL, &serial);
    }
#endif

    ::tcflush(fd.get(), TCIOFLUSH);
    m_fd = std::move(fd);
    return std::nullopt;
}

void PosixSerialPort::close()
{
    if (!m_fd)
        return;
    // Exclusive mode outlives this descriptor while the other end of the line
    // stays open (a pty, for one): cleared here, or no other user could open the
    // port again until the line is gone (only root may open an exclusive tty).
    ::ioctl(m_fd.get(), TIOCNXCL);
    m_fd.reset();
}

void PosixSerialPort::hangUp()
{
    close();
    m_hungUp = true;
}

void PosixSerialPort::flushInput()
{
    if (m_fd)
        ::tcflush(m_fd.get(), TCIFLUSH);
}

int PosixSerialPort::bytesWaiting()
{
    if (!m_fd)
        return 0;
    int count = 0;
    if (::ioctl(m_fd.get(), FIONREAD, &count) != 0)
        return 0;
    return count;
}

bool PosixSerialPort::writeByte(std::uint8_t value)
{
    if (!m_fd)
        return false;
    for (;;) {
        ssize_t n = ::write(m_fd.get(), &value, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The output queue is full; a line that stays stuck for a second is dead.
            pollfd p{m_fd.get(), POLLOUT, 0};
            int r = ::poll(&p, 1, 1000);
            if (r > 0 && (p.revents & POLLOUT))
                continue;
            if (r < 0 && errno == EINTR)
                continue;
        }
        hangUp();
        return false;
    }
}

PosixSerialPort::PosixSerialPort()
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_wakeRead.reset(ends[0]);
        m_wakeWrite.reset(ends[1]);
    }
}

void PosixSerialPort::interrupt()
{
    const std::uint8_t wake = 1;
    // A full pipe holds an interrupt already.
    if (m_wakeWrite && ::write(m_wakeWrite.get(), &wake, 1) < 0)
        return;
}

void PosixSerialPort::clearInterrupt()
{
    std::uint8_t drained[16];
    while (m_wakeRead && ::read(m_wakeRead.get(), drained, sizeof drained) > 0) {
    }
}

std::optional<std::uint8_t> PosixSerialPort::readByte(const Deadline& deadline)
{
    while (m_fd) {
        pollfd polled[2] = {{m_fd.get(), POLLIN, 0}, {m_wakeRead.get(), POLLIN, 0}};
        pollfd& p = polled[0];
        int r = ::poll(polled, m_wakeRead ? 2 : 1, pollTimeoutMs(deadline));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            hangUp();
            return std::nullopt;
        }
        // The wait was the deadline's remaining time, rounded up: it has passed.
        if (r == 0)
            return std::nullopt;
        if (polled[1].revents & POLLIN)
            return std::nullopt;
        if (p.revents & POLLIN) {
            std::uint8_t value = 0;
            ssize_t n = ::read(m_fd.get(), &value, 1);
            if (n == 1)
                return value;
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            // Nothing to read although poll() said so: another reader of the line took
            // the byte. Only poll()'s own report makes that a hang-up.
            if (n == 0 && !(p.revents & (POLLHUP | POLLERR)))
                continue;
            hangUp();
            return std::nullopt;
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            hangUp();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace kolven
