#pragma once

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "link/Clock.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFolder.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace linktest {

// A link wired to the in-process board on a fake clock, with the program
// folder pointing at a fresh temporary folder.
class LinkBench {
public:
    LinkBench();
    ~LinkBench();

    // Opens the link (settings file defaults) and forgets the bytes of the probe.
    void goOnline();
    std::string log() const { return port.logText(); }

    kolven::FakeClock clock;
    kolven::test::TempFolder folder;
    kolven::board::BoardMemory memory;
    kolven::board::BoardProtocol board{memory};
    kolven::board::InProcessPort port{board, clock};
    kolven::test::ScriptedPrompter prompter{clock};
    RSComm link{prompter, clock};
};

// A port in front of another that spoils chosen replies on their way to the
// host: reply number n (1-based, counted from the last reset) is XORed with 0xA5.
class TamperPort final : public kolven::SerialPort {
public:
    explicit TamperPort(kolven::SerialPort& inner) : m_inner(inner) {}
    void spoilReplies(std::vector<int> numbers)
    {
        m_spoil = std::move(numbers);
        m_count = 0;
    }

    void setPortNumber(int number) override { m_inner.setPortNumber(number); }
    int portNumber() const override { return m_inner.portNumber(); }
    void setSettings(const std::string& settings) override { m_inner.setSettings(settings); }
    std::string settings() const override { return m_inner.settings(); }
    std::optional<kolven::PortError> open() override { return m_inner.open(); }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    void flushInput() override { m_inner.flushInput(); }
    int bytesWaiting() override { return m_inner.bytesWaiting(); }
    bool writeByte(std::uint8_t value) override { return m_inner.writeByte(value); }
    std::optional<std::uint8_t> readByte(kolven::TimePoint deadline) override;

private:
    kolven::SerialPort& m_inner;
    std::vector<int> m_spoil;
    int m_count = 0;
};

// A board played by a function: each host byte gets the function's answer at once.
class ScriptPort final : public kolven::SerialPort {
public:
    std::function<std::optional<std::uint8_t>(std::uint8_t)> respond;
    std::vector<std::uint8_t> sent;

    void setPortNumber(int number) override { m_port = number; }
    int portNumber() const override { return m_port; }
    void setSettings(const std::string& settings) override { m_settings = settings; }
    std::string settings() const override { return m_settings; }
    std::optional<kolven::PortError> open() override
    {
        m_open = true;
        return std::nullopt;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void flushInput() override { m_pending.clear(); }
    int bytesWaiting() override { return static_cast<int>(m_pending.size()); }
    bool writeByte(std::uint8_t value) override;
    std::optional<std::uint8_t> readByte(kolven::TimePoint deadline) override;
    // A byte that arrives now, unasked.
    void inject(std::uint8_t value) { m_pending.push_back(value); }

    // Time moves to the deadline when there is nothing to read.
    kolven::FakeClock* clock = nullptr;

private:
    int m_port = 1;
    std::string m_settings = "9600,n,8,1";
    bool m_open = false;
    std::deque<std::uint8_t> m_pending;
};

// Collects the link's text trace with the fake time of each byte.
struct TraceLog {
    struct Entry {
        std::string token;
        kolven::TimePoint at;
    };
    std::vector<Entry> entries;
    std::string text() const;
    void attach(RSComm& link, const kolven::Clock& clock);
};

// Turns "FF 55 01" into bytes.
std::vector<std::uint8_t> hexBytes(const std::string& text);

// A text spelled as a test name: letters and digits kept, every other character
// named ("B120.3" gives "B120Dot3", " 45 %" gives "Blank45BlankPercent"); "Empty" for "".
std::string nameOf(const std::string& text);

} // namespace linktest
