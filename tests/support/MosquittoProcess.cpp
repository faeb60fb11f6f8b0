/*
 * Runs a real Mosquitto broker and its command-line subscriber as child processes for the tests.
 * The constructors only prepare a temporary folder with the configuration and, where wanted,
 * passwords or certificates; start launches the broker on it and waits until it accepts
 * connections. The subscriber's output arrives through a pipe and is handed out line by line.
 * Files in the folder carry the state between these steps, so they must be written before start.
 */
#include "MosquittoProcess.h"

#include "ChildProcess.h"
#include "TextFiles.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kolven::test {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binding to port 0 makes the kernel choose a free port, which getsockname then reports. The
// socket closes on return so that the broker can bind the port itself. 0 means failure, and start
// refuses it.
int freePort()
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = loopback(0);
    if (!fd || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 0;
    socklen_t length = sizeof address;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

bool takesConnections(int port)
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = loopback(port);
    return fd && ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

} // namespace

MosquittoProcess::MosquittoProcess(std::vector<std::pair<std::string, std::string>> passwords) : m_port(freePort())
{
    // Persistence with an autosave each second keeps the broker's state in the folder, so that a
    // start after a stop can take it up again.
    std::string config = "listener " + std::to_string(m_port) +
                         " 127.0.0.1\n"
                         "persistence true\n"
                         "persistence_location " +
                         m_folder.path() +
                         "/\n"
                         "autosave_interval 1\n"
                         "log_dest file " +
                         m_folder.file("broker.log") +
                         "\n"
                         "log_type all\n";
    if (passwords.empty()) {
        config += "allow_anonymous true\n";
    } else {
        // mosquitto_passwd would need the users one at a time; the broker takes
        // the plain file too when it holds hashed lines, so hash with the tool.
        const std::string file = m_folder.file("passwords");
        // Without its -c option mosquitto_passwd updates an existing file and does not create one,
        // so an empty file has to be there first.
        writeFile(file, "");
        for (const auto& [user, password] : passwords)
            setPassword(user, password);
        config += "allow_anonymous false\npassword_file " + file + "\n";
    }
    ::chmod(m_folder.path().c_str(), 0777);
    writeFile(m_folder.file("mosquitto.conf"), config);
}

void MosquittoProcess::setPassword(const std::string& user, const std::string& password)
{
    const std::string file = m_folder.file("passwords");
    int error = 0;
    // With -b the password comes from the argument list; the tool would otherwise prompt for it,
    // and the child's standard input is /dev/null.
    const pid_t pid = child::spawn("/usr/bin/mosquitto_passwd", {"-b", file, user, password}, -1, -1,
                                   m_folder.file("passwd.err"), error);
    // Each run rewrites the same file, so one has to end before the mode is changed and before the
    // next user is added.
    if (pid > 0)
        child::waitFor(pid, child::Clock::now() + std::chrono::seconds(10));
    ::chmod(file.c_str(), 0644); // read by the broker after it dropped root's rights
}

// The plain constructor runs first and writes the configuration. The TLS settings are appended to
// it and so apply to the listener it declares.
MosquittoProcess::MosquittoProcess(Tls) : MosquittoProcess()
{
    m_tls = true;
    const std::string d = m_folder.path();
    // Clients reach the broker by IP address, so the certificate has to carry that address as an
    // alternative name.
    writeFile(m_folder.file("server.ext"), "subjectAltName=IP:127.0.0.1\n");
    // set -e stops at the first command that fails. The server certificate is signed by ca;
    // other-ca signs nothing here, so a client trusting only that one must reject the broker. The
    // key is made readable for a broker that no longer runs as root.
    const std::string script =
        "set -e; cd '" + d +
        "'; "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 -subj /CN=kolven-test-ca; "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout other-ca.key -out other-ca.crt -days 2 -subj /CN=other-ca; "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1; "
        "openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2 "
        "-extfile server.ext; chmod 644 server.key";
    int error = 0;
    const pid_t pid = child::spawn("/bin/sh", {"-c", script}, -1, -1, m_folder.file("openssl.err"), error);
    // Three RSA keys are generated, which can be slow on a busy machine, hence the long limit.
    if (pid > 0)
        child::waitFor(pid, child::Clock::now() + std::chrono::seconds(60));
    std::string config = readFile(m_folder.file("mosquitto.conf"));
    config += "cafile " + caFile() + "\ncertfile " + m_folder.file("server.crt") + "\nkeyfile " +
              m_folder.file("server.key") + "\n";
    writeFile(m_folder.file("mosquitto.conf"), config);
}

MosquittoProcess::~MosquittoProcess()
{
    stop();
}

bool MosquittoProcess::start()
{
    if (m_port == 0)
        return false;
    int error = 0;
    m_pid = child::spawn("/usr/sbin/mosquitto", {"-c", m_folder.file("mosquitto.conf")}, -1, -1,
                         m_folder.file("stderr.txt"), error);
    if (m_pid <= 0)
        return false;
    // A started process is not yet listening, so connections are tried every 20 ms for up to 10 s.
    // On a time-out the process id is kept, and stop still ends the process.
    const auto until = child::Clock::now() + std::chrono::seconds(10);
    while (child::Clock::now() < until) {
        if (takesConnections(m_port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void MosquittoProcess::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // SIGTERM lets the broker save its state and close down; it is killed only if it is still
    // running after 5 s.
    if (!child::waitFor(m_pid, child::Clock::now() + std::chrono::seconds(5)))
        child::kill(m_pid);
    // With the id cleared, start can be called again on the same folder and port.
    m_pid = -1;
}

std::string MosquittoProcess::log() const
{
    return readFile(m_folder.file("broker.log")) + readFile(m_folder.file("stderr.txt"));
}

bool MosquittoProcess::logs(const std::string& text, int seconds) const
{
    const auto until = child::Clock::now() + std::chrono::seconds(seconds);
    // The log is looked at once before the time is tested, so 0 seconds still gives one look.
    do {
        if (log().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (child::Clock::now() < until);
    return false;
}

MqttSubscriber::MqttSubscriber(int port, const std::string& filter, const std::string& clientId,
                               const std::string& user, const std::string& password)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return;
    m_out.reset(pipe[0]);
    // The parent's write end closes when the constructor returns. Only the child then holds one,
    // so its end shows as end of input on m_out.
    UniqueFd writeEnd(pipe[1]);
    int error = 0;
    // -c with a fixed client id asks for a lasting session, in which the broker keeps QoS 1
    // messages while the subscriber is away. -v puts the topic before the payload on each line.
    std::vector<std::string> args = {"-h", "127.0.0.1", "-p", std::to_string(port), "-t", filter, "-q", "1", "-c",
                                     "-i", clientId,    "-v"};
    if (!user.empty())
        args.insert(args.end(), {"-u", user, "-P", password});
    m_pid = child::spawn("/usr/bin/mosquitto_sub", args, writeEnd.get(), -1, m_folder.file("stderr.txt"), error);
}

MqttSubscriber::~MqttSubscriber()
{
    if (m_pid > 0)
        child::kill(m_pid);
}

std::optional<std::string> MqttSubscriber::next(int seconds)
{
    auto line = child::readLine(m_out.get(), m_pending, child::Clock::now() + std::chrono::seconds(seconds));
    // A time-out, the end of the output and an empty line all come back as nothing.
    if (!line || line->empty())
        return std::nullopt;
    return line;
}

} // namespace kolven::test
