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
        std::string input;    // read, not yet answered
        std::string answers;  // not yet taken by the client
        bool ended = false;   // it has shut down its side
        bool closing = false; // hung up on once its answers are taken
    };
    void accept();
    // Reads, answers and sends what it can for the client; false when it is to be dropped.
    bool serveClient(Client& client, const Handler& handler);
    // Reads up to a whole line; false when the connection failed.
    bool readInput(Client& client);
    // Answers the whole lines read, a turn's worth at most; a line longer than the
    // socket takes is refused and the client hung up on.
    void answerLines(Client& client, const Handler& handler);
    // Sends what the client's socket takes; false when the client is gone.
    bool flushAnswers(Client& client);

    UniqueFd m_listen;
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::vector<Client> m_clients;
};

} // namespace kolven::board
