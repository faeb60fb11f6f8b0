#pragma once

#include "SerialPort.h"
#include "base/UniqueFd.h"

#include <string>

namespace kolven {

// The serial line on a POSIX terminal device: raw 8N1, no flow control. Waits
// for a reply in poll(); a hang-up (cable pulled, pty closed) closes the port.
class PosixSerialPort final : public SerialPort {
public:
    PosixSerialPort();
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    void setPortNumber(int number) override { m_port = number; }
    int portNumber() const override { return m_port; }
    void setSettings(const std::string& settings) override { m_settings = settings; }
    std::string settings() const override { return m_settings; }

    // Opens this device instead of the one the port number maps to; an empty
    // path goes back to the port-number mapping.
    void setDevicePath(const std::string& path) { m_devicePath = path; }
    // The device open() uses: the override, else the port number's device.
    std::string devicePath() const;

    std::optional<PortError> open() override;
    void close() override;
    bool isOpen() const override { return m_fd.valid(); }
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

    int m_port = 1;
    std::string m_settings = "9600,n,8,1";
    std::string m_devicePath;
    UniqueFd m_fd;
    bool m_hungUp = false;
    // A pipe whose read end readByte() polls beside the line: a byte in it is an interrupt.
    UniqueFd m_wakeRead;
    UniqueFd m_wakeWrite;
};

// Why opening `path` failed with the error number `error`, told apart for the
// user: no such device, permission (naming the device's group), busy, other.
PortError describeOpenError(int error, const std::string& path);

} // namespace kolven
