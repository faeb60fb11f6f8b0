/*
 * Builds a board from the command line and serves it until the server's run ends. Version, help
 * and demo-program requests are answered first and return before any board exists. Otherwise one
 * BoardMemory is handed to the protocol and the control interpreter, filled from the state file or
 * with factory values, and written back once the server has stopped. Bad options end with status
 * 2, a failure in a later step with 1.
 */
#include "BoardMemory.h"
#include "BoardOptions.h"
#include "BoardProtocol.h"
#include "ControlInterpreter.h"
#include "DemoProgram.h"
#include "MachineModel.h"
#include "PtyServer.h"
#include "Registers.h"
#include "StateFile.h"

#include "KolvenVersion.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace kolven::board;

int main(int argc, char** argv)
{
    auto parsed = parseBoardOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "kolven-board: %s\nTry kolven-board --help.\n", error->c_str());
        return 2;
    }
    const auto& options = std::get<BoardOptions>(parsed);
    if (options.version) {
        std::puts("kolven-board " KOLVEN_VERSION_TEXT);
        return 0;
    }
    if (options.help) {
        std::fputs(boardUsage().c_str(), stdout);
        return 0;
    }
    if (!options.demoProgramBase.empty()) {
        if (auto error = writeDemoProgram(options.demoProgramBase)) {
            std::fprintf(stderr, "kolven-board: %s\n", error->c_str());
            return 1;
        }
        return 0;
    }

    BoardMemory memory;
    BoardProtocol protocol(memory);
    std::optional<StateFile> state;
    bool loaded = false;
    if (!options.statePath.empty()) {
        state.emplace(options.statePath);
        if (auto problem = state->unusable()) {
            std::fprintf(stderr, "kolven-board: %s\n", problem->c_str());
            return 1;
        }
        // A state file that does not exist yet is no error: the board starts with factory values
        // and the save at the end creates the file.
        if (state->exists()) {
            if (auto error = state->load(memory, protocol.limitSwitch())) {
                std::fprintf(stderr, "kolven-board: %s\n", error->c_str());
                return 1;
            }
            loaded = true;
        }
    }

    // A spindle count given on the command line wins over the saved one. With 36 in the file and
    // no option the machine gets 36; a saved byte other than 24 or 36 is passed over and the
    // option's default stays.
    MachineSettings settings;
    settings.spindles = options.spindles;
    if (loaded && !options.spindlesGiven &&
        (memory.byte(reg::SpindleCount) == 24 || memory.byte(reg::SpindleCount) == 36))
        settings.spindles = memory.byte(reg::SpindleCount);
    settings.seed = options.seed;
    settings.setSpeedCpm = options.speed;
    settings.passcode = options.passcode;
    settings.realTimeClock = options.realTimeClock;
    settings.events = options.events;
    settings.shiftMinutes = options.shiftMinutes;

    // The passcode takes two bytes and the host reads byte by byte, so both addresses are marked.
    protocol.setSensitive(
        [](std::uint16_t address) { return address == reg::Passcode || address == reg::Passcode + 1; });
    MachineModel machine(protocol, settings);
    if (!loaded)
        machine.loadFactoryValues();

    PtyServerConfig config;
    config.baud = options.baud;
    config.timing = options.timing;
    config.linkPath = options.linkPath;
    config.controlPath = options.controlPath;
    config.trace = options.trace;
    PtyServer server(protocol, machine, config);
    ControlInterpreter interpreter(memory, protocol, machine, &server);
    // A failed start returns before the save, so the state file stays as it was.
    if (auto error = server.start(interpreter)) {
        std::fprintf(stderr, "kolven-board: %s\n", error->c_str());
        return 1;
    }
    server.run();
    server.stop();

    if (state) {
        if (auto error = state->save(memory, protocol.limitSwitch())) {
            std::fprintf(stderr, "kolven-board: %s\n", error->c_str());
            return 1;
        }
    }
    return 0;
}
