#pragma once

#include "SerialPort.h"
#include "base/UniqueHandle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kolven {

// The serial line on a Windows COM port: 8N1, no flow control. Waits for a reply in
// an overlapped ReadFile with the deadline's remaining time as its time-out, and on an
// event that interrupt() sets, so that another thread can end the wait at once; a lost
// device (an adapter pulled out) closes the port as a hang-up.
class Win32SerialPort final : public SerialPort {
public:
    Win32SerialPort();
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    void setPortNumber(int number) override { m_port = number; }
    int portNumber() const override { return m_port; }
    void setSettings(const std::string& settings) override { m_settings = settings; }
    std::string settings() const override { return m_settings; }

    // Opens this device ("COM5", "\\.\COM5") instead of the one the port number maps
    // to; an empty path goes back to the port-number mapping.
    void setDevicePath(const std::string& path) { m_devicePath = path; }
    // The device open() uses, in the form CreateFileW takes ("\\.\COM5").
    std::string devicePath() const;

    std::optional<PortError> open() override;
    void close() override;
    bool isOpen() const override { return m_handle.valid(); }
    void flushInput() override;
    int bytesWaiting() override;
    bool writeByte(std::uint8_t value) override;
    std::optional<std::uint8_t> readByte(const Deadline& deadline) override;
    void interrupt() override;
    void clearInterrupt() override;

    // True when the port was last closed by a hang-up rather than by close().
    bool hungUp() const { return m_hungUp; }

private:
    void hangUp();
    // Ends the port when `error` says the device is gone; true when it did.
    bool hangUpIfLost(unsigned long error);
    bool setReadTimeout(unsigned long milliseconds);
    bool interrupted() const;

    int m_port = 1;
    std::string m_settings = "9600,n,8,1";
    std::string m_devicePath;
    UniqueHandle m_handle;
    UniqueHandle m_interrupt; // manual-reset: set from interrupt() until clearInterrupt()
    UniqueHandle m_ioDone;    // the overlapped reads' and writes' own event
    // A byte that arrived while a read was being ended by an interrupt: the next read's.
    std::optional<std::uint8_t> m_pending;
    unsigned long m_readTimeout = 0;
    bool m_readTimeoutSet = false;
    bool m_hungUp = false;
};

// "COM5" and "com5" as "\\.\COM5", which also reaches COM10 and above; other names unchanged.
std::string win32DeviceName(const std::string& name);

// Why opening `path` failed with the Windows error `error`, told apart for the user.
PortError describeWin32OpenError(unsigned long error, const std::string& path);

} // namespace kolven
