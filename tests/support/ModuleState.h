#pragma once

class RSComm;
namespace kolven {
class SerialPort;
}

namespace kolven::test {

// Puts the module-wide state (gRSComm, gDataSet and the rest of AppState, the
// on-line mode handler) back to what a new process starts with.
void resetModuleState();

// The module-wide state for the length of a test: reset, the data sets built as
// at start-up, and gRSComm / gCommObj the given link and port. Reset again when it goes.
class ModuleState {
public:
    ModuleState(RSComm& link, SerialPort& port);
    ~ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;
};

} // namespace kolven::test
