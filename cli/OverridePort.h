#pragma once

#include "link/SerialPort.h"

#include <optional>

namespace kolven::cli {

// A serial port whose number and speed come from the command line when given:
// the link still reads RSPort.cfg, but --port and --baud win over what it sets.
class OverridePort final : public SerialPort {
public:
    OverridePort(SerialPort& inner, std::optional<int> port, std::optional<int> baud)
        : m_inner(inner), m_port(port), m_baud(baud)
    {
    }

    void setPortNumber(int number) override { m_inner.setPortNumber(m_port.value_or(number)); }
    int portNumber() const override { return m_inner.portNumber(); }
    void setSettings(const std::string& settings) override;
    std::string settings() const override { return m_inner.settings(); }

    std::optional<PortError> open() override { return m_inner.open(); }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    void flushInput() override { m_inner.flushInput(); }
    int bytesWaiting() override { return m_inner.bytesWaiting(); }
    bool writeByte(std::uint8_t value) override { return m_inner.writeByte(value); }
    std::optional<std::uint8_t> readByte(const Deadline& deadline) override { return m_inner.readByte(deadline); }

private:
    SerialPort& m_inner;
    std::optional<int> m_port;
    std::optional<int> m_baud;
};

} // namespace kolven::cli
