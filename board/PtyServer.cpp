/*
 * Runs the simulated board's serial line from a single thread. start() sets up signals, timers and
 * the pseudo-terminal, and must succeed before run() is called. In run(), bytes read by readLine()
 * go through the protocol, and their replies queue in m_replies with a due time until sendDue()
 * writes them. catchUp() moves the machine on, both from the periodic tick and before a host byte
 * is handled, so m_lastTick is shared by the two paths. stop() undoes the setup and is also called
 * by the destructor.
 */
#include "PtyServer.h"

#include "link/TraceToken.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kolven::board {

namespace {
std::string failure(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// Splits a time point into whole seconds and leftover nanoseconds: 2,500,000,000 ns becomes 2 s
// and 500,000,000 ns. The result serves as an absolute CLOCK_MONOTONIC time, so it relies on
// steady_clock counting from the same origin.
timespec toTimespec(std::chrono::steady_clock::time_point t)
{
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    if (ns <= 0)
        ns = 1; // a zero time would disarm the timer
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// Any rate other than 19200 falls back to 9600.
speed_t termiosSpeed(int baud)
{
    return baud == 19200 ? B19200 : B9600;
}
} // namespace

// m_timing is built from m_config, which works because m_config is declared before it in the
// class; swapping the two members would read an unconstructed config. The protocol and the machine
// are held by reference and must outlive the server.
PtyServer::PtyServer(BoardProtocol& protocol, MachineModel& machine, PtyServerConfig config)
    : m_protocol(protocol), m_machine(machine), m_config(std::move(config)),
      m_timing(m_config.timing ? m_config.baud : 0)
{
}

PtyServer::~PtyServer()
{
    stop();
}

// The interpreter is kept as a pointer and used by run(), so it must outlive the loop. After an
// error, what was already opened stays in the members until stop() or the destructor releases it.
std::optional<std::string> PtyServer::start(ControlInterpreter& interpreter)
{
    m_interpreter = &interpreter;
    // Reply deadlines are a millisecond or two away; the default 50 us slack would be a visible part of that.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    // SIGINT and SIGTERM have to be blocked before they can be read from the descriptor; otherwise
    // their default action would end the process without stop() removing the link.
    if (::sigprocmask(SIG_BLOCK, &mask, nullptr) != 0)
        return failure("Cannot block signals", errno);
    m_signals.reset(::signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!m_signals)
        return failure("Cannot create signal descriptor", errno);
    ::signal(SIGPIPE, SIG_IGN);

    m_tickTimer.reset(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    m_replyTimer.reset(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    if (!m_tickTimer || !m_replyTimer)
        return failure("Cannot create timers", errno);
    itimerspec period{};
    // The whole period goes into the nanosecond field, which must stay below one second, so tickMs
    // has to lie between 1 and 999. The default 50 gives 50,000,000 ns.
    period.it_interval.tv_nsec = m_config.tickMs * 1'000'000L;
    period.it_value = period.it_interval;
    if (::timerfd_settime(m_tickTimer.get(), 0, &period, nullptr) != 0)
        return failure("Cannot start the machine timer", errno);
    // Machine time starts here, so the first catchUp() counts from this moment and not from the
    // clock's epoch.
    m_lastTick = Clock::now();

    if (!m_config.linkPath.empty()) {
        // lstat looks at the link itself, not at its target, so a link left by an earlier run,
        // even a dangling one, is accepted and later replaced by pointLink(). Checking before
        // openPty() refuses a bad path before a terminal is made.
        struct stat st {};
        if (::lstat(m_config.linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
            return "Link path exists and is not a symbolic link: " + m_config.linkPath;
    }
    if (auto error = openPty())
        return error;
    if (auto error = pointLink())
        return error;
    if (!m_config.controlPath.empty())
        if (auto error = m_control.listen(m_config.controlPath))
            return error;
    announce();
    return std::nullopt;
}

// Builds everything in local descriptors and moves them into the members at the end, so a failure
// closes both ends and plugged() stays false.
std::optional<std::string> PtyServer::openPty()
{
    UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master)
        return failure("Cannot open a pseudo-terminal", errno);
    char name[128];
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0 ||
        ::ptsname_r(master.get(), name, sizeof name) != 0)
        return failure("Cannot prepare the pseudo-terminal", errno);
    // Opened before the watch below begins, so the board's own open comes ahead of the host opens
    // being watched for.
    UniqueFd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave)
        return failure(std::string("Cannot open ") + name, errno);
    // Raw on the slave side: whatever the host sets later, nothing is echoed or translated meanwhile.
    termios t{};
    if (::tcgetattr(slave.get(), &t) == 0) {
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&t, termiosSpeed(m_config.baud));
        ::cfsetospeed(&t, termiosSpeed(m_config.baud));
        ::tcsetattr(slave.get(), TCSANOW, &t);
    }
    ::fcntl(master.get(), F_SETFL, ::fcntl(master.get(), F_GETFL) | O_NONBLOCK);
    if (auto error = m_openers.watch(name); !error.empty())
        return error;
    m_master = std::move(master);
    m_slaveHold = std::move(slave);
    m_devicePath = name;
    return std::nullopt;
}

// Replies still queued are dropped with the line. The queue is emptied before armReplyTimer()
// runs, so that call disarms the timer instead of setting it for a reply that no longer exists.
void PtyServer::closePty()
{
    m_master.reset();
    m_slaveHold.reset();
    m_openers.forget();
    m_replies.clear();
    m_blocked = false;
    armReplyTimer();
}

std::optional<std::string> PtyServer::pointLink()
{
    if (m_config.linkPath.empty())
        return std::nullopt;
    // Made beside the link and renamed over it, so an opener never finds it missing.
    std::string temporary = m_config.linkPath + ".tmp" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(m_devicePath.c_str(), temporary.c_str()) != 0)
        return failure("Cannot create link " + temporary, errno);
    if (::rename(temporary.c_str(), m_config.linkPath.c_str()) != 0) {
        // Saved at once, because the unlink that follows may overwrite errno.
        int error = errno;
        ::unlink(temporary.c_str());
        return failure("Cannot create link " + m_config.linkPath, error);
    }
    m_linkMade = true;
    return std::nullopt;
}

void PtyServer::announce() const
{
    std::printf("%s\n", m_devicePath.c_str());
    std::fflush(stdout);
}

// May run more than once, and also when start() failed or was not called: the link is handled only
// while m_linkMade is set, and armReplyTimer() does nothing without a timer.
void PtyServer::stop()
{
    flushTrace();
    if (m_linkMade) {
        char target[256];
        ssize_t n = ::readlink(m_config.linkPath.c_str(), target, sizeof target - 1);
        // The link is removed only if it still points to this server's terminal; another program
        // may have redirected it since. A target too long for the buffer is cut short and does not
        // match, so that link stays.
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == m_devicePath)
            ::unlink(m_config.linkPath.c_str());
        m_linkMade = false;
    }
    m_control.close();
    closePty();
}

// The link and m_devicePath are left as they are, so the link dangles until replug() points it at
// the new terminal or stop() removes it.
void PtyServer::unplug()
{
    if (!plugged())
        return;
    closePty();
    m_timing.reset();
    m_protocol.reset();
}

std::optional<std::string> PtyServer::replug()
{
    if (plugged())
        return std::nullopt;
    if (auto error = openPty())
        return error;
    m_protocol.reset();
    if (auto error = pointLink())
        return error;
    announce();
    return std::nullopt;
}

void PtyServer::lineReleased()
{
    // Exclusive mode ends with the last close of a serial port; the board's own end
    // of the slave stays open, so a host killed while it held the line would
    // otherwise leave it busy for every later program but root's.
    if (m_slaveHold)
        ::ioctl(m_slaveHold.get(), TIOCNXCL);
}

void PtyServer::run()
{
    std::vector<pollfd> fds;
    ControlSocket::Handler handler = [this](const std::string& line) { return m_interpreter->execute(line); };
    // The poll list is rebuilt on each pass, because the terminal may come and go and POLLOUT is
    // wanted only at times. The first three places are fixed, the terminal takes index 3 when
    // plugged, and the control socket's entries stay last.
    while (!m_stopping) {
        fds.clear();
        fds.push_back({m_signals.get(), POLLIN, 0});
        fds.push_back({m_tickTimer.get(), POLLIN, 0});
        fds.push_back({m_replyTimer.get(), POLLIN, 0});
        int master = m_master.get();
        // POLLOUT is requested only while a write is pending. A terminal with room is writable all
        // the time, so asking for it always would make poll() return at once and keep the loop
        // busy.
        if (master >= 0)
            fds.push_back({master, static_cast<short>(POLLIN | (m_blocked ? POLLOUT : 0)), 0});
        const int openers = m_openers.fd();
        const std::size_t openersAt = fds.size();
        if (openers >= 0)
            fds.push_back({openers, POLLIN, 0});
        std::size_t controlFrom = fds.size();
        m_control.addPollFds(fds);

        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "kolven-board: poll: %s\n", std::strerror(errno));
            return;
        }
        if (fds[0].revents) {
            signalfd_siginfo info{};
            // Drains all pending signals. The rest of this pass still runs, and the loop ends at
            // its next check.
            while (::read(m_signals.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                m_stopping = true;
        }
        if (fds[1].revents)
            tick();
        if (fds[2].revents) {
            std::uint64_t expirations;
            // Reading clears the expiry; left unread, the descriptor would stay readable and
            // poll() would return immediately.
            [[maybe_unused]] auto n = ::read(m_replyTimer.get(), &expirations, sizeof expirations);
            sendDue();
        }
        // The results belong to the descriptor that was polled, so they are used only if it is
        // still the current one. The openers check below needs the same test, since unplug() may
        // have run in between.
        if (master >= 0 && master == m_master.get()) {
            short revents = fds[3].revents;
            if (revents & POLLOUT) {
                m_blocked = false;
                sendDue();
            }
            if (revents & POLLIN)
                readLine();
            else if (revents & (POLLHUP | POLLERR)) {
                // Cannot happen while the slave is held open; never poll a dead line again.
                std::fprintf(stderr, "kolven-board: the pseudo-terminal failed; line unplugged\n");
                unplug();
            }
        }
        if (openers >= 0 && openers == m_openers.fd() && fds[openersAt].revents && m_openers.lastClosed())
            lineReleased();
        if (fds.size() > controlFrom)
            m_control.service(std::vector<pollfd>(fds.begin() + static_cast<long>(controlFrom), fds.end()), handler);
    }
}

// Takes at most 512 bytes per call; whatever remains keeps the line readable, so the next poll()
// returns for it.
void PtyServer::readLine()
{
    std::uint8_t buffer[512];
    ssize_t n = ::read(m_master.get(), buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        // A readable line that gives nothing is dead; polling it again would spin.
        std::fprintf(stderr, "kolven-board: the pseudo-terminal failed; line unplugged\n");
        unplug();
        return;
    }
    auto now = Clock::now();
    for (ssize_t i = 0; i < n; ++i) {
        auto receivedAt = m_timing.received(now);
        catchUp(receivedAt); // what the host reads is what the machine shows at that moment
        auto reply = m_protocol.receive(buffer[i]);
        // The sensitivity and delay queries describe the byte just received, so they must follow
        // receive() and come before the next byte.
        trace('>', buffer[i], m_protocol.lastHostByteSensitive());
        if (!reply)
            continue;
        auto delay = std::chrono::milliseconds(m_protocol.lastReplyDelayMs());
        auto at = m_timing.replyArrives(receivedAt, delay);
        // Keeps m_replies ordered by due time, which sendDue() and armReplyTimer() rely on when
        // they look at the front. If the last queued reply is due at 10 ms and this one works out
        // at 8 ms, it is moved to 10 ms.
        if (!m_replies.empty() && m_replies.back().at > at)
            at = m_replies.back().at; // one line: no reply overtakes another
        m_replies.push_back({at, *reply, m_protocol.lastReplySensitive()});
    }
    sendDue();
}

// Writes the due replies in one go, then sets the timer for the next one. If 5 are due and the
// terminal takes 3, those 3 are traced and removed, the other 2 stay at the front, and m_blocked
// holds them until POLLOUT.
void PtyServer::sendDue()
{
    if (!m_master || m_blocked)
        return;
    auto now = Clock::now();
    std::uint8_t out[512];
    std::size_t count = 0;
    while (count < m_replies.size() && count < sizeof out && m_replies[count].at <= now) {
        out[count] = m_replies[count].value;
        ++count;
    }
    if (count > 0) {
        ssize_t n = ::write(m_master.get(), out, count);
        if (n < 0)
            n = 0; // EAGAIN: the host's queue is full; wait until it reads
        for (ssize_t i = 0; i < n; ++i) {
            trace('<', m_replies.front().value, m_replies.front().sensitive);
            m_replies.pop_front();
        }
        if (static_cast<std::size_t>(n) < count)
            m_blocked = true;
    }
    armReplyTimer();
}

// A zero time disarms the timer, which is the case when nothing is queued or the host's queue is
// full. A due time already past makes it fire at once.
void PtyServer::armReplyTimer()
{
    if (!m_replyTimer)
        return;
    itimerspec when{};
    if (!m_replies.empty() && !m_blocked)
        when.it_value = toTimespec(m_replies.front().at);
    ::timerfd_settime(m_replyTimer.get(), TFD_TIMER_ABSTIME, &when, nullptr);
}

void PtyServer::tick()
{
    std::uint64_t expirations;
    [[maybe_unused]] auto n = ::read(m_tickTimer.get(), &expirations, sizeof expirations);
    catchUp(Clock::now());
    // A line of host bytes without a reply (a download record) is written once it has waited a tick.
    if (m_traceAged)
        flushTrace();
    // A line seen at one tick is written at the next, so its first byte waits between one and two
    // ticks.
    m_traceAged = !m_traceLine.empty();
}

void PtyServer::catchUp(Clock::time_point to)
{
    if (to <= m_lastTick)
        return;
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(to - m_lastTick);
    // Advances by the whole microseconds handed to the machine, not to `to`: after 1500.7 us the
    // machine gets 1500 and 0.7 us is carried over, so frequent calls lose no time.
    m_lastTick += us; // the remainder counts towards the next call
    m_machine.advanceMicroseconds(us.count());
}

// Host bytes gather on one line until a reply ends it, so a request and its answer appear
// together. Without a reply, the line is written at 16 tokens or by tick().
void PtyServer::trace(char direction, std::uint8_t value, bool sensitive)
{
    if (!m_config.trace)
        return;
    if (!m_traceLine.empty())
        m_traceLine += ' ';
    m_traceLine += traceToken(direction, value, sensitive);
    ++m_traceTokens;
    if (direction == '<' || m_traceTokens >= 16)
        flushTrace();
}

void PtyServer::flushTrace()
{
    if (m_traceLine.empty())
        return;
    m_traceLine += '\n';
    std::fwrite(m_traceLine.data(), 1, m_traceLine.size(), stderr);
    m_traceLine.clear();
    m_traceTokens = 0;
    m_traceAged = false;
}

} // namespace kolven::board
