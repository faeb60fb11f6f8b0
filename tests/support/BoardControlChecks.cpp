#include "FuzzChecks.h"

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/ControlInterpreter.h"
#include "board/MachineModel.h"

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace kolven::test {

namespace {

using namespace kolven::board;

class SimulatedLine final : public LineControl {
public:
    bool plugged() const override { return m_plugged; }
    void unplug() override { m_plugged = false; }
    std::optional<std::string> replug() override
    {
        // The number goes up even when the attempt fails. From 4, the first replug gives
        // /dev/pts/5, the second reaches 6 and fails, and the third gives /dev/pts/7.
        if (++m_number % 3 == 0)
            return std::string("no pseudo-terminal left");
        m_plugged = true;
        return std::nullopt;
    }
    std::string devicePath() const override { return m_plugged ? "/dev/pts/" + std::to_string(m_number) : ""; }

private:
    bool m_plugged = true;
    int m_number = 4;
};

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// The lines as the control channel hands them on: split at LF, one CR before it dropped.
std::vector<std::string> controlLines(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::uint8_t b : bytes) {
        if (b != '\n') {
            current += static_cast<char>(b);
            continue;
        }
        if (!current.empty() && current.back() == '\r')
            current.pop_back();
        lines.push_back(current);
        current.clear();
    }
    // A last piece without LF still counts as a command and keeps its CR. Empty lines in between
    // are passed on too: "a", CR, LF, LF, "b" gives "a", "" and "b".
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

const std::string& scratchDump()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("kolven-fuzz-board-control-" + std::to_string(::getpid()) + ".dump"))
            .string();
    return path;
}

// The command as it is run: a dump writes into a scratch file, whatever path the input
// gives, so that the fuzzer never writes over a file of the machine (it may run as root).
std::string harmless(const std::string& command)
{
    std::istringstream in(command);
    std::string first;
    if (!(in >> first) || first != "dump")
        return command;
    std::string rest;
    std::getline(in, rest);
    return rest.find_first_not_of(" \t\n\v\f\r") == std::string::npos ? command : "dump " + scratchDump();
}

// Accepts "ok", "ok " with anything after it, or "error " with at least one more character, all on
// one line. "okay" and a bare "error " are refused.
bool oneAnswer(const std::string& answer)
{
    if (answer.find('\n') != std::string::npos)
        return false;
    return answer == "ok" || answer.rfind("ok ", 0) == 0 || (answer.rfind("error ", 0) == 0 && answer.size() > 6);
}

} // namespace

bool checkBoardControlInput(std::span<const std::uint8_t> bytes, std::string& why)
{
    BoardMemory memory;
    BoardProtocol protocol(memory);
    MachineSettings settings;
    settings.events = true;
    MachineModel machine(protocol, settings);
    machine.loadFactoryValues();
    SimulatedLine line;
    ControlInterpreter control(memory, protocol, machine, &line);

    // Attention, read mode, then the line speed register and the fault code, as a host polls them.
    const std::uint8_t poll[] = {0xFF, 0x01, 0x04, 0x44, 0x1F, 0xF0};
    for (const std::string& command : controlLines(bytes)) {
        const std::string answer = control.execute(harmless(command));
        if (!oneAnswer(answer))
            return fail(why, "\"" + command + "\" was answered \"" + answer + "\"");
        for (std::uint8_t b : poll)
            protocol.receive(b);
        machine.advance(20);
    }
    std::error_code ec;
    std::filesystem::remove(scratchDump(), ec);
    const std::string stats = control.execute("stats");
    if (stats.rfind("ok bytes_in=", 0) != 0)
        return fail(why, "stats answered \"" + stats + "\"");
    return true;
}

} // namespace kolven::test
