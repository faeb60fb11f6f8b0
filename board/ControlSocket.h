#pragma once

#include "base/UniqueFd.h"

#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <vector>

namespace kolven::board {

// A Unix-domain stream socket that takes one command a line from any number
// of clients and writes back one answer line per command. Non-blocking; the
// owner polls the descriptors it hands out.
class ControlSocket {
public:
    using Handler = std::function<std::string(const std::string& line)>;

    ControlSocket() = default;
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;
    ~ControlSocket();

    // Binds and listens at `path` (owner-only access); a stale socket left by an
    // ended run is replaced, one that answers is not.
    std::optional<std::string> listen(const std::string& path);
    // Appends the descriptors to poll for reading.
    void addPollFds(std::vector<pollfd>& fds) const;
    // Serves the descriptors among `fds` that are ready.
    void service(const std::vector<pollfd>& fds, const Handler& handler);
    // Closes every client and the socket, and removes the socket's path.
    void close();

private:
    struct Client {
        UniqueFd fd;
        std::string input;
    };
    void accept();
    // Reads what the client sent and answers its whole lines; false when it is to be dropped.
    bool serveClient(Client& client, const Handler& handler);
    // Answers the whole lines of the client's input and keeps the rest; false when the
    // client is to be dropped: an answer it does not take, or a line longer than the socket takes.
    bool answerLines(Client& client, const Handler& handler);

    UniqueFd m_listen;
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::vector<Client> m_clients;
};

} // namespace kolven::board
