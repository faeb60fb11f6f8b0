/*
 * Talks to a Unix stream socket in lines: the constructor connects, and ask sends one command and
 * waits for one answer line. Failures come back as answers beginning with "error".
 */
#include "ControlClient.h"

#include "ChildProcess.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kolven::test {

ControlClient::ControlClient(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    m_fd.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Dropping the descriptor makes connected() false and lets ask answer at once.
    if (m_fd && ::connect(m_fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        m_fd.reset();
}

ControlClient::~ControlClient() = default;

std::string ControlClient::ask(const std::string& command)
{
    if (!m_fd)
        return "error not connected";
    const std::string line = command + "\n";
    // MSG_NOSIGNAL turns a closed peer into a send error instead of a SIGPIPE ending the test
    // process.
    if (::send(m_fd.get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return "error send";
    auto answer = child::readLine(m_fd.get(), m_buffer, child::Clock::now() + std::chrono::seconds(5));
    return answer ? *answer : "error timeout";
}

} // namespace kolven::test
