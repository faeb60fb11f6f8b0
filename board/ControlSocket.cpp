#include "ControlSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace kolven::board {

namespace {
constexpr std::size_t kMaxLine = 4096;
// Answers made for a client in one turn before it is served again.
constexpr std::size_t kMaxAnswers = 65536;

std::string failure(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

} // namespace

ControlSocket::~ControlSocket()
{
    close();
}

std::optional<std::string> ControlSocket::listen(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return "Control socket path too long: " + path;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return "Control path exists and is not a socket: " + path;
        const UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (probe && ::connect(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return "Control socket is in use by another program: " + path;
        ::unlink(path.c_str());
    }

    m_listen.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!m_listen)
        return failure("Cannot create control socket", path, errno);
    mode_t old = ::umask(077);
    int bound = ::bind(m_listen.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    int error = errno;
    ::umask(old);
    if (bound != 0 || ::listen(m_listen.get(), 8) != 0) {
        if (bound == 0)
            error = errno;
        m_listen.reset();
        return failure("Cannot listen at", path, error);
    }
    m_path = path;
    if (::stat(path.c_str(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    return std::nullopt;
}

void ControlSocket::addPollFds(std::vector<pollfd>& fds) const
{
    if (!m_listen)
        return;
    fds.push_back({m_listen.get(), POLLIN, 0});
    for (const auto& c : m_clients) {
        // A client with a whole line waiting, or answers it has not taken, is not read
        // further; it is served again once its socket can take answers.
        const bool lineWaiting = c.input.find('\n') != std::string::npos;
        const bool busy = lineWaiting || !c.answers.empty();
        fds.push_back({c.fd.get(), static_cast<short>((busy || c.ended ? 0 : POLLIN) | (busy ? POLLOUT : 0)), 0});
    }
}

void ControlSocket::service(const std::vector<pollfd>& fds, const Handler& handler)
{
    bool newClient = false;
    std::vector<int> gone;
    for (const auto& p : fds) {
        if (p.revents == 0)
            continue;
        if (p.fd == m_listen.get()) {
            newClient = true;
            continue;
        }
        auto it = std::find_if(m_clients.begin(), m_clients.end(), [&](const Client& c) { return c.fd.get() == p.fd; });
        if (it != m_clients.end() && !serveClient(*it, handler))
            gone.push_back(it->fd.get());
    }
    for (int fd : gone)
        m_clients.erase(
            std::remove_if(m_clients.begin(), m_clients.end(), [&](const Client& c) { return c.fd.get() == fd; }),
            m_clients.end());
    if (newClient)
        accept();
}

void ControlSocket::accept()
{
    for (;;) {
        UniqueFd fd(::accept4(m_listen.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd)
            return;
        Client client;
        client.fd = std::move(fd);
        m_clients.push_back(std::move(client));
    }
}

bool ControlSocket::serveClient(Client& client, const Handler& handler)
{
    if (!client.ended && client.input.find('\n') == std::string::npos && !readInput(client))
        return false;
    answerLines(client, handler);
    if (!flushAnswers(client))
        return false;
    // Kept until its answers are taken: after a line too long, or once it has shut down its side.
    const bool done = client.closing || (client.ended && client.input.empty());
    return !(done && client.answers.empty());
}

bool ControlSocket::readInput(Client& client)
{
    char buffer[1024];
    // Up to a whole line (or one too long): the rest waits in the socket for a later turn,
    // so that a client sending without pause neither grows the buffer nor holds the loop.
    while (client.input.find('\n') == std::string::npos && client.input.size() <= kMaxLine) {
        ssize_t n = ::recv(client.fd.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (n == 0) {
            // What it sent is all it will send; it may still read the answers
            // (echo '...' | socat), and its last line needs no line end.
            client.ended = true;
            if (!client.input.empty())
                client.input += '\n';
            return true;
        }
        client.input.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

void ControlSocket::answerLines(Client& client, const Handler& handler)
{
    while (!client.closing && client.answers.size() < kMaxAnswers) {
        const std::size_t newline = client.input.find('\n');
        // However the bytes of a line arrive, in one piece or in several, it is measured alike.
        if ((newline == std::string::npos && client.input.size() > kMaxLine) ||
            (newline != std::string::npos && newline > kMaxLine)) {
            client.answers += "error line too long\n";
            client.closing = true;
            client.input.clear();
            return;
        }
        if (newline == std::string::npos)
            return;
        std::string line = client.input.substr(0, newline);
        client.input.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        client.answers += handler(line) + "\n";
    }
}

bool ControlSocket::flushAnswers(Client& client)
{
    while (!client.answers.empty()) {
        ssize_t n = ::send(client.fd.get(), client.answers.data(), client.answers.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK; // the rest when it has read some
        client.answers.erase(0, static_cast<std::size_t>(n));
    }
    return true;
}

void ControlSocket::close()
{
    m_clients.clear();
    if (m_listen) {
        m_listen.reset();
        // Only our own socket: another run may have taken the path since.
        struct stat st {};
        if (::lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
            ::unlink(m_path.c_str());
    }
}

} // namespace kolven::board
