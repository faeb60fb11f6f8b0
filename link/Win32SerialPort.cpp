#include "Win32SerialPort.h"

#include "PortMap.h"
#include "base/NumericText.h"
#include "base/TextCompare.h"
#include "base/WideText.h"
#include "base/WindowsError.h"

#include <windows.h>

#include <chrono>
#include <utility>

namespace kolven {

namespace {

constexpr DWORD kWriteTimeoutMs = 1000; // a line that stays stuck for a second is dead

long baudOf(const std::string& settings)
{
    auto value = roundToInt32(numericValue(settings.substr(0, settings.find(','))));
    return value ? *value : 0;
}

bool supportedSpeed(long baud)
{
    switch (baud) {
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
        return true;
    default:
        return false;
    }
}

// The errors that say the device itself went away (an adapter pulled out), not just this call.
bool deviceLost(DWORD error)
{
    return error == ERROR_NOT_READY || error == ERROR_BAD_COMMAND || error == ERROR_DEVICE_NOT_CONNECTED ||
           error == ERROR_INVALID_HANDLE || error == ERROR_GEN_FAILURE || error == ERROR_ACCESS_DENIED;
}

DWORD timeoutMs(const Deadline& deadline)
{
    auto left = deadline.remaining();
    if (left <= Duration::zero())
        return 0;
    // Rounded up, so that a wait that ends without a byte has reached the deadline.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms >= static_cast<long long>(MAXDWORD - 1) ? MAXDWORD - 1 : static_cast<DWORD>(ms);
}

} // namespace

std::string win32DeviceName(const std::string& name)
{
    if (name.size() > 3 && equalsIgnoringCase(name.substr(0, 3), "COM") &&
        name.find_first_not_of("0123456789", 3) == std::string::npos)
        return "\\\\.\\COM" + name.substr(3);
    return name;
}

PortError describeWin32OpenError(unsigned long error, const std::string& path)
{
    std::string head = "Cannot open " + path + ": " + windowsErrorMessage(error) + ".";
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        head += " There is no serial port of this name: check that the adapter is plugged in, the port number and "
                "Support/PortMap.cfg.";
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        head += " Another program holds the port: close it and try again.";
        break;
    default:
        break;
    }
    return windowsError(error, head, path);
}

Win32SerialPort::Win32SerialPort()
    : m_interrupt(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_ioDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

Win32SerialPort::~Win32SerialPort()
{
    close();
}

void Win32SerialPort::interrupt()
{
    if (m_interrupt)
        ::SetEvent(m_interrupt.get());
}

void Win32SerialPort::clearInterrupt()
{
    if (m_interrupt)
        ::ResetEvent(m_interrupt.get());
}

bool Win32SerialPort::interrupted() const
{
    return m_interrupt && ::WaitForSingleObject(m_interrupt.get(), 0) == WAIT_OBJECT_0;
}

std::string Win32SerialPort::devicePath() const
{
    return win32DeviceName(m_devicePath.empty() ? deviceForPort(m_port) : m_devicePath);
}

std::optional<PortError> Win32SerialPort::open()
{
    close();
    m_hungUp = false;
    const std::string path = devicePath();

    const long baud = baudOf(m_settings);
    if (!supportedSpeed(baud))
        return windowsError(ERROR_INVALID_PARAMETER,
                            "Cannot open " + path + ": the speed in \"" + m_settings + "\" is not supported.", path);

    if (!m_ioDone)
        return windowsError(::GetLastError(), "Cannot open " + path + ": no event for its reads.", path);
    UniqueHandle port(::CreateFileW(wideText(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr));
    if (!port)
        return describeWin32OpenError(::GetLastError(), path);
    HANDLE handle = port.get();
    auto fail = [&](const std::string& why) {
        const DWORD error = ::GetLastError();
        port.reset();
        return windowsError(error, "Cannot open " + path + ": " + why, path);
    };

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb))
        return fail("it is not a serial device.");
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(handle, &dcb))
        return fail(windowsErrorMessage(::GetLastError()) + ".");

    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD; // a read returns what is there at once
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    if (!::SetCommTimeouts(handle, &timeouts))
        return fail(windowsErrorMessage(::GetLastError()) + ".");
    ::PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);

    m_handle = std::move(port);
    m_readTimeout = 0;
    m_readTimeoutSet = true;
    return std::nullopt;
}

void Win32SerialPort::close()
{
    if (!m_handle)
        return;
    m_handle.reset();
    m_readTimeoutSet = false;
    m_pending.reset();
}

void Win32SerialPort::hangUp()
{
    close();
    m_hungUp = true;
}

bool Win32SerialPort::hangUpIfLost(unsigned long error)
{
    if (!deviceLost(error))
        return false;
    hangUp();
    return true;
}

bool Win32SerialPort::setReadTimeout(unsigned long milliseconds)
{
    if (m_readTimeoutSet && m_readTimeout == milliseconds)
        return true;
    COMMTIMEOUTS timeouts{};
    if (milliseconds == 0) {
        timeouts.ReadIntervalTimeout = MAXDWORD; // what is there, at once
    } else {
        // The first byte, or nothing after `milliseconds`; a byte waiting returns at once.
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = milliseconds;
    }
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    if (!::SetCommTimeouts(m_handle.get(), &timeouts)) {
        m_readTimeoutSet = false;
        return false;
    }
    m_readTimeout = milliseconds;
    m_readTimeoutSet = true;
    return true;
}

void Win32SerialPort::flushInput()
{
    if (m_handle)
        ::PurgeComm(m_handle.get(), PURGE_RXABORT | PURGE_RXCLEAR);
    m_pending.reset();
}

int Win32SerialPort::bytesWaiting()
{
    if (!m_handle)
        return 0;
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(m_handle.get(), &errors, &status)) {
        hangUpIfLost(::GetLastError());
        return 0;
    }
    return static_cast<int>(status.cbInQue) + (m_pending ? 1 : 0);
}

bool Win32SerialPort::writeByte(std::uint8_t value)
{
    if (!m_handle)
        return false;
    OVERLAPPED at{};
    at.hEvent = m_ioDone.get();
    DWORD written = 0;
    BOOL done = ::WriteFile(m_handle.get(), &value, 1, &written, &at);
    if (!done && ::GetLastError() == ERROR_IO_PENDING) {
        // The write time-out should end a write that does not go; the wait keeps it too.
        if (::WaitForSingleObject(m_ioDone.get(), kWriteTimeoutMs) != WAIT_OBJECT_0)
            ::CancelIoEx(m_handle.get(), &at);
        done = ::GetOverlappedResult(m_handle.get(), &at, &written, TRUE);
    }
    if (done && written == 1)
        return true;
    // Failed, or stuck for the write time-out: the line is dead either way.
    hangUp();
    return false;
}

std::optional<std::uint8_t> Win32SerialPort::readByte(const Deadline& deadline)
{
    while (m_handle) {
        if (interrupted())
            return std::nullopt;
        if (m_pending)
            return std::exchange(m_pending, std::nullopt);
        const DWORD wait = timeoutMs(deadline);
        if (!setReadTimeout(wait)) {
            hangUpIfLost(::GetLastError());
            return std::nullopt;
        }
        std::uint8_t value = 0;
        DWORD got = 0;
        OVERLAPPED at{};
        at.hEvent = m_ioDone.get();
        BOOL done = ::ReadFile(m_handle.get(), &value, 1, &got, &at);
        DWORD error = done ? ERROR_SUCCESS : ::GetLastError();
        if (!done && error == ERROR_IO_PENDING) {
            // The read's own time-out should end it at the deadline, but not every driver
            // keeps it for an overlapped read (Wine's did not): the wait keeps it too.
            const HANDLE events[2] = {m_ioDone.get(), m_interrupt.get()};
            const DWORD woke = ::WaitForMultipleObjects(m_interrupt ? 2 : 1, events, FALSE, wait);
            if (woke != WAIT_OBJECT_0)
                ::CancelIoEx(m_handle.get(), &at);
            // The read must be over before its byte and its OVERLAPPED go out of scope.
            done = ::GetOverlappedResult(m_handle.get(), &at, &got, TRUE);
            error = done ? ERROR_SUCCESS : ::GetLastError();
            if (woke == WAIT_OBJECT_0 + 1) {
                if (done && got == 1)
                    m_pending = value;
                return std::nullopt;
            }
            if (woke != WAIT_OBJECT_0 && !(done && got == 1)) {
                // The deadline, rounded up, has passed (or the wait itself failed).
                if (!done && error != ERROR_OPERATION_ABORTED)
                    hangUpIfLost(error);
                return std::nullopt;
            }
        }
        if (!done) {
            if (hangUpIfLost(error))
                return std::nullopt;
            // A line error (framing, overrun) stops the read until it is cleared.
            DWORD errors = 0;
            ::ClearCommError(m_handle.get(), &errors, nullptr);
            if (wait == 0)
                return std::nullopt;
            continue;
        }
        if (got == 1)
            return value;
        // The wait was the deadline's remaining time, rounded up: it has passed,
        // unless the driver ended it early, when the rest is waited for.
        if (wait == 0 || deadline.remaining() <= Duration::zero())
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kolven
