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
constexpr std::size_t kMaxReadPerTurn = 65536;

std::string failure(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

bool sendAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // a client that does not read its answers is dropped
        done += static_cast<std::size_t>(n);
    }
    return true;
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
    for (const auto& c : m_clients)
        fds.push_back({c.fd.get(), POLLIN, 0});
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
        m_clients.push_back({std::move(fd), {}});
    }
}

bool ControlSocket::serveClient(Client& client, const Handler& handler)
{
    char buffer[1024];
    // A client that keeps sending is served again at the next turn, so that the line and
    // the other clients are not kept waiting.
    for (std::size_t taken = 0; taken < kMaxReadPerTurn;) {
        ssize_t n = ::recv(client.fd.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return true; // EAGAIN: all read
        if (n == 0) {
            // The client has shut down its side: what it sent is all it will send. A client
            // that closes its side after sending (echo '...' | socat) still reads the answers,
            // and its last line needs no line end.
            if (!client.input.empty()) {
                client.input += '\n';
                answerLines(client, handler);
            }
            return false;
        }
        taken += static_cast<std::size_t>(n);
        client.input.append(buffer, static_cast<std::size_t>(n));
        if (!answerLines(client, handler))
            return false;
    }
    return true;
}

bool ControlSocket::answerLines(Client& client, const Handler& handler)
{
    std::size_t start = 0;
    std::size_t newline;
    bool tooLong = false;
    while ((newline = client.input.find('\n', start)) != std::string::npos) {
        if (newline - start > kMaxLine) {
            tooLong = true; // however its bytes came, in one piece or in several
            break;
        }
        std::string line = client.input.substr(start, newline - start);
        start = newline + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!sendAll(client.fd.get(), handler(line) + "\n"))
            return false;
    }
    client.input.erase(0, start);
    if (tooLong || client.input.size() > kMaxLine) {
        sendAll(client.fd.get(), "error line too long\n");
        return false;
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
