#pragma once

#include "Clock.h"
#include "base/SystemError.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kolven {

// Why a port could not be opened, in the terms the "Comm Port Error" box shows: the
// number, the device path as its source, the reason with advice where there is one.
using PortError = SystemError;

// A byte-wide serial line, 8 data bits, no parity, 1 stop bit, no flow control.
// Implementations: the POSIX termios port, the in-process board, a pty.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Port number 1..99; maps to a device when the port is opened.
    virtual void setPortNumber(int number) = 0;
    virtual int portNumber() const = 0;
    // Line settings as "9600,n,8,1"; only the speed varies.
    virtual void setSettings(const std::string& settings) = 0;
    virtual std::string settings() const = 0;

    // Opens the port; returns the reason when it cannot be opened.
    virtual std::optional<PortError> open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Discards whatever has been received and not read.
    virtual void flushInput() = 0;
    // Number of received bytes not read yet (0 when closed).
    virtual int bytesWaiting() = 0;
    // Sends one byte. False when the port is closed or failed; a hang-up closes it.
    virtual bool writeByte(std::uint8_t value) = 0;
    // Waits, blocked in the operating system, until a byte arrives or `deadline`
    // passes on its own clock. Empty on time-out; a hang-up closes the port and returns empty.
    virtual std::optional<std::uint8_t> readByte(const Deadline& deadline) = 0;
    // Makes a readByte waiting on another thread, and every one after it, return
    // empty at once, until clearInterrupt(). Safe from any thread. A port whose
    // reads never block in real time has nothing to interrupt.
    virtual void interrupt() {}
    virtual void clearInterrupt() {}
};

} // namespace kolven
