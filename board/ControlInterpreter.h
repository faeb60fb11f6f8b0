#pragma once

#include "BoardMemory.h"
#include "BoardProtocol.h"
#include "MachineModel.h"

#include <optional>
#include <string>

namespace kolven::board {

// The serial line as the control channel sees it: it can be pulled and put back.
class LineControl {
public:
    virtual ~LineControl() = default;
    virtual bool plugged() const = 0;
    // The line goes dead as a pulled cable: nothing is answered, the host sees a hang-up.
    virtual void unplug() = 0;
    // Connects a line again; returns the reason when that fails.
    virtual std::optional<std::string> replug() = 0;
    // The device the host opens (empty while unplugged).
    virtual std::string devicePath() const = 0;
};

// Runs one control-channel command line and gives its one-line answer:
// "ok", "ok <value>" or "error <reason>".
class ControlInterpreter {
public:
    ControlInterpreter(BoardMemory& memory, BoardProtocol& protocol, MachineModel& machine, LineControl* line)
        : m_memory(memory), m_protocol(protocol), m_machine(machine), m_line(line)
    {
    }

    std::string execute(const std::string& line);

    // The commands, one per line, for --help and the help command.
    static const char* commandList();

private:
    std::string get(const std::string& address);
    std::string set(const std::string& address, const std::string& value);
    std::string fault(const std::string& kind, const std::string& argument, const std::string& at);
    std::string stats() const;
    // Writes the 64 KiB as they stand into `path` (replaced, owner only).
    std::string dump(const std::string& path) const;

    BoardMemory& m_memory;
    BoardProtocol& m_protocol;
    MachineModel& m_machine;
    LineControl* m_line;
};

} // namespace kolven::board
