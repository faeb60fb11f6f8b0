#pragma once

#include "base/UniqueFd.h"

#include <string>

namespace kolven::test {

// One connection to kolven-board's control socket.
class ControlClient {
public:
    explicit ControlClient(const std::string& path);
    ~ControlClient();
    ControlClient(const ControlClient&) = delete;
    ControlClient& operator=(const ControlClient&) = delete;

    bool connected() const { return m_fd.valid(); }
    // Sends one command and returns its answer line ("error timeout" after 5 s).
    std::string ask(const std::string& command);

private:
    UniqueFd m_fd;
    std::string m_buffer;
};

} // namespace kolven::test
