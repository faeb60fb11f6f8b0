#pragma once

#include "link/Clock.h"
#include "link/SerialPort.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kolven::test {

// A port in front of another that passes everything through; a test port
// overrides only the bytes it changes.
class PortInFront : public SerialPort {
public:
    explicit PortInFront(SerialPort& inner) : m_inner(inner) {}
    void setPortNumber(int number) override { m_inner.setPortNumber(number); }
    int portNumber() const override { return m_inner.portNumber(); }
    void setSettings(const std::string& settings) override { m_inner.setSettings(settings); }
    std::string settings() const override { return m_inner.settings(); }
    std::optional<PortError> open() override { return m_inner.open(); }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    void flushInput() override { m_inner.flushInput(); }
    int bytesWaiting() override { return m_inner.bytesWaiting(); }
    bool writeByte(std::uint8_t value) override { return m_inner.writeByte(value); }
    std::optional<std::uint8_t> readByte(const Deadline& deadline) override { return m_inner.readByte(deadline); }

protected:
    SerialPort& m_inner;
};

// A port in front of another that spoils chosen replies on their way to the
// host: reply number n (1-based, counted from the last reset) is XORed with 0xA5.
class TamperPort final : public PortInFront {
public:
    explicit TamperPort(SerialPort& inner) : PortInFront(inner) {}
    void spoilReplies(std::vector<int> numbers)
    {
        m_spoil = std::move(numbers);
        m_count = 0;
    }

    std::optional<std::uint8_t> readByte(const Deadline& deadline) override;

private:
    std::vector<int> m_spoil;
    int m_count = 0;
};

// A board played by a function: each host byte gets the function's answer at once.
class ScriptPort final : public SerialPort {
public:
    std::function<std::optional<std::uint8_t>(std::uint8_t)> respond;
    std::vector<std::uint8_t> sent;

    void setPortNumber(int number) override { m_port = number; }
    int portNumber() const override { return m_port; }
    void setSettings(const std::string& settings) override { m_settings = settings; }
    std::string settings() const override { return m_settings; }
    std::optional<PortError> open() override
    {
        m_open = true;
        return std::nullopt;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void flushInput() override { m_pending.clear(); }
    int bytesWaiting() override { return static_cast<int>(m_pending.size()); }
    bool writeByte(std::uint8_t value) override;
    std::optional<std::uint8_t> readByte(const Deadline& deadline) override;
    // A byte that arrives now, unasked.
    void inject(std::uint8_t value) { m_pending.push_back(value); }

    // Time moves to the deadline when there is nothing to read.
    FakeClock* clock = nullptr;

private:
    int m_port = 1;
    std::string m_settings = "9600,n,8,1";
    bool m_open = false;
    std::deque<std::uint8_t> m_pending;
};

} // namespace kolven::test
