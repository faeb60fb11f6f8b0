// Link benchmark: word reads per second through RSComm and the POSIX serial
// port against a board served on a pty with line timing, side by side with a
// bare reference loop; CPU share while reading and while a silent board times
// out; the time-out's firing time; per-exchange overhead without line timing.

#include "base/ProgramFolder.h"
#include "base/UniqueFd.h"
#include "bench/common/ServerProcess.h"
#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "link/Clock.h"
#include "link/PosixSerialPort.h"
#include "link/Prompter.h"
#include "link/RSComm.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using kolven::bench::cpuSeconds;
using kolven::bench::ServerProcess;
using std::chrono::duration;
using std::chrono::microseconds;
using std::chrono::nanoseconds;

// ---------------------------------------------------------------- the board server

long long toNs(const timespec& t)
{
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

long long monotonicNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return toNs(t);
}

// Works on the total nanoseconds, so a negative `ns` borrows correctly: 5 s 100 ns plus -200 gives
// 4 s 999999900 ns. The result must stay at or above zero, because clock_nanosleep rejects a
// negative tv_nsec.
timespec plus(timespec t, long long ns)
{
    long long total = toNs(t) + ns;
    t.tv_sec = static_cast<time_t>(total / 1000000000LL);
    t.tv_nsec = static_cast<long>(total % 1000000000LL);
    return t;
}

// Replies to each host byte two byte times after it arrived. With `spinNs`, the
// server sleeps until that much before the reply is due and spins the rest, to
// show how much of the gap to the ideal is its own wake-up.
int serve(int baud, bool timing, long spinNs)
{
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("pty");
        return 1;
    }
    // ptsname returns a static buffer, hence the copy into a string.
    std::string name = ::ptsname(master);
    // Held open so the line stays up between host sessions, and set raw before any host opens it.
    int slave = ::open(name.c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    // The slave's path is the first thing on stdout, which is how a parent process learns where to
    // connect. The flush matters: stdout into a pipe is block-buffered, and the loop below keeps
    // running, so the line would otherwise stay in the buffer.
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);

    kolven::board::BoardMemory memory;
    kolven::board::BoardProtocol protocol(memory);
    // Word 98 is the one both measured paths read: "W98" in HostLink, bytes 0x62 and 0x63 in
    // ReferenceLoop.
    memory.setWord(98, 0x1234);
    // Ten bits on the line per byte (start, eight data, stop): 1041666 ns at 9600 baud, 520833 ns
    // at 19200.
    const long byteNs = 10L * 1000000000L / baud;
    std::uint8_t buffer[256];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, -1) < 0 && errno != EINTR)
            return 1;
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // No host has the slave open (EIO); wait for the next one.
            ::poll(nullptr, 0, 1);
            continue;
        }
        // One arrival time serves all bytes of this read. Each timed reply then moves it on to its
        // own due time, so replies queue as on a real line: at 9600 baud two answered bytes read
        // together are due about 2.08 ms and 4.17 ms after arrival.
        timespec arrived{};
        ::clock_gettime(CLOCK_MONOTONIC, &arrived);
        for (ssize_t i = 0; i < n; ++i) {
            auto reply = protocol.receive(buffer[i]);
            if (!reply)
                continue;
            if (timing) {
                // The host byte's reception and the reply's transmission: two byte times.
                timespec due = plus(arrived, 2 * byteNs);
                // With `spinNs` at 0 this equals `due`, and the spin loop below is skipped.
                timespec wake = plus(due, -spinNs);
                // The deadline is absolute, so resuming after a signal does not lengthen the wait,
                // and a deadline already past returns at once. clock_nanosleep returns its error
                // number instead of setting errno.
                while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
                }
                while (spinNs > 0 && monotonicNs() < toNs(due)) {
                }
                // The line is busy until this reply is out, so the next byte's two byte times
                // count from here.
                arrived = due;
            }
            ::write(master, &*reply, 1);
        }
    }
}

// ---------------------------------------------------------------- measuring

struct Sample {
    std::vector<double> wordUs; // time of each word read, microseconds
    double wall = 0;
    double cpu = 0;

    // Keeps every single reading, so the median is taken over all rounds together, while the
    // summed wall and CPU times weight each round by its length.
    void add(const Sample& other)
    {
        wordUs.insert(wordUs.end(), other.wordUs.begin(), other.wordUs.end());
        wall += other.wall;
        cpu += other.cpu;
    }
    // A word read is four exchanges, one byte out and one back each, so a median read of 8400 us
    // gives 2100 us per exchange. Needs at least one reading.
    double medianExchangeUs() const
    {
        // nth_element reorders its input, so it works on a copy. With an even count the upper of
        // the two middle values is taken.
        auto v = wordUs;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2] / 4.0;
    }
    double readsPerSecond() const { return wordUs.size() / wall; }
    double cpuShare() const { return cpu / wall; }
};

// Calls `read` back to back until the time is up and throws on the first failure. The deadline is
// tested only between reads, so the last one may run past it; the wall time therefore ends at the
// last completed read, not at `stopAt`.
template <typename Read> Sample timeReads(double seconds, Read read)
{
    Sample s;
    auto stopAt = Clock::now() + duration<double>(seconds);
    double cpu0 = cpuSeconds();
    auto t0 = Clock::now();
    auto last = t0;
    while (last < stopAt) {
        if (!read())
            throw std::runtime_error("a word read failed");
        auto now = Clock::now();
        // Each reading starts where the previous one ended, so the readings add up to the wall
        // time and the loop's own bookkeeping is counted too.
        s.wordUs.push_back(duration<double, std::micro>(now - last).count());
        last = now;
    }
    s.wall = duration<double>(last - t0).count();
    s.cpu = cpuSeconds() - cpu0;
    return s;
}

// Answers without waiting for a person. It notes when it was last asked, which silentBoard uses as
// the end of the third time-out period.
class CancelPrompter final : public kolven::Prompter {
public:
    kolven::Answer ask(const std::string&, const std::string&, kolven::Buttons, kolven::Icon) override
    {
        askedAt = Clock::now();
        return kolven::Answer::Cancel;
    }
    Clock::time_point askedAt{};
};

// RSComm over the production serial port, as the program uses them.
class HostLink {
public:
    HostLink(const std::string& device, int baud) : m_link(m_prompter, m_clock)
    {
        // The temporary stream closes at the end of this statement, so the speed setting is on
        // disk before the port is opened.
        std::ofstream(kolven::supportFile("RSPort.cfg"), std::ios::binary) << "1," << baud << "\r\n";
        m_port.setDevicePath(device);
        m_link.OpenRSComm(m_port);
        if (!m_link.OnlineMode)
            throw std::runtime_error("the board did not answer on " + device);
        // These reads come before timeReads starts its clock, so the cost of the first exchanges
        // stays out of the readings.
        for (int i = 0; i < 20; ++i)
            m_link.RSRead("W98");
    }
    // Closing here frees the device for the ReferenceLoop that measure opens on it next.
    ~HostLink() { m_link.CloseRSComm(); }
    bool readWord()
    {
        // RSRead's result is not used; success is judged by CommError alone.
        m_link.RSRead("W98");
        return !m_link.CommError;
    }

private:
    // Declaration order matters: the link is built from the clock and prompter and uses the port,
    // so it comes last and is destroyed first.
    kolven::SystemClock m_clock;
    CancelPrompter m_prompter;
    kolven::PosixSerialPort m_port;
    RSComm m_link;
};

// The same bytes with nothing else: raw termios, poll(), one byte each way.
class ReferenceLoop {
public:
    ReferenceLoop(const std::string& device, int baud)
    {
        // Non-blocking, so that waiting happens in poll, where exchange can put a limit on it.
        m_fd.reset(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
        if (!m_fd)
            throw std::runtime_error("cannot open " + device);
        termios tio{};
        ::tcgetattr(m_fd.get(), &tio);
        ::cfmakeraw(&tio);
        // CLOCAL ignores the modem control lines and CREAD enables the receiver.
        tio.c_cflag |= CLOCAL | CREAD;
        ::cfsetspeed(&tio, baud == 19200 ? B19200 : B9600);
        ::tcsetattr(m_fd.get(), TCSANOW, &tio);
        ::tcflush(m_fd.get(), TCIOFLUSH);
        // Both bytes must be answered with 0x55, in this order, before readWord can be used. The
        // short circuit skips the second when the first fails.
        if (exchange(0xFF) != 0x55 || exchange(0x01) != 0x55)
            throw std::runtime_error("no read mode");
    }
    ~ReferenceLoop() { exchange(0xFF); }
    bool readWord()
    {
        // Reads word 98 as two bytes, at 0x0062 and 0x0063, sending the high address byte first
        // each time. The high byte must come back as 0x00; the low byte brings the data, where any
        // value from 0 to 255 counts as success. The first failure ends the read.
        return exchange(0x00) == 0x00 && exchange(0x62) >= 0 && exchange(0x00) == 0x00 && exchange(0x63) >= 0;
    }

private:
    // Returns the reply as 0 to 255, or -1 on a failed write, a poll error, one second of silence
    // or a failed read. The int return type keeps a 0xFF reply distinct from -1.
    int exchange(std::uint8_t b)
    {
        if (::write(m_fd.get(), &b, 1) != 1)
            return -1;
        pollfd p{m_fd.get(), POLLIN, 0};
        if (::poll(&p, 1, 1000) != 1)
            return -1;
        std::uint8_t r = 0;
        return ::read(m_fd.get(), &r, 1) == 1 ? r : -1;
    }
    kolven::UniqueFd m_fd;
};

struct Pair {
    Sample link;
    Sample reference;
};

// Alternates the two paths in rounds so that both see the same machine.
Pair measure(const std::string& device, int baud, double seconds, int rounds)
{
    // `seconds` is the total for each path, split over the rounds: 6 s in 3 rounds gives each path
    // 2 s per round.
    Pair out;
    for (int r = 0; r < rounds; ++r) {
        {
            // The inner scopes close one path before the other opens, as both use the same device
            // and the board would otherwise see their bytes mixed.
            HostLink host(device, baud);
            out.link.add(timeReads(seconds / rounds, [&] { return host.readWord(); }));
        }
        {
            ReferenceLoop loop(device, baud);
            out.reference.add(timeReads(seconds / rounds, [&] { return loop.readWord(); }));
        }
    }
    return out;
}

// Opens RSComm on a pty whose other end never replies, and works out the time-out periods from the
// moments the host sends its bytes.
void silentBoard()
{
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty");
    // The master end stays open though nothing reads it: closing it would give the host a hang-up
    // instead of silence.
    const kolven::UniqueFd masterEnd(master);
    const kolven::UniqueFd slaveEnd(slave);
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);

    kolven::SystemClock clock;
    CancelPrompter prompter;
    RSComm link(prompter, clock);
    std::vector<Clock::time_point> sent;
    // Only bytes from the host ('>') are recorded; each marks the start of a time-out period.
    link.setTrace([&](char direction, std::uint8_t, bool) {
        if (direction == '>')
            sent.push_back(Clock::now());
    });
    // Declared after `link` and so destroyed before it, which is why CloseRSComm is called
    // explicitly below.
    kolven::PosixSerialPort port;
    port.setDevicePath(name);
    std::ofstream(kolven::supportFile("RSPort.cfg"), std::ios::binary) << "1,9600\r\n";

    double cpu0 = cpuSeconds();
    auto t0 = Clock::now();
    link.OpenRSComm(port);
    auto t1 = Clock::now();
    double cpu = cpuSeconds() - cpu0;
    link.CloseRSComm();

    auto s = [](Clock::duration d) { return duration<double>(d).count(); };
    std::printf("\nSilent board (probe at open, nobody answers)\n");
    // Three bytes sent mark three periods, the last one ending when the prompter is asked. With
    // any other count the indexes below would not fit, so only the count is printed.
    if (sent.size() == 3) {
        std::printf("  first time-out fired after       %.4f s  (target 1.00 .. 1.05)\n", s(sent[1] - sent[0]));
        std::printf("  second period                    %.4f s\n", s(sent[2] - sent[1]));
        std::printf("  third period, to the dialog      %.4f s\n", s(prompter.askedAt - sent[2]));
    } else {
        std::printf("  unexpected: %zu bytes sent\n", sent.size());
    }
    std::printf("  whole sequence                   %.4f s\n", s(t1 - t0));
    std::printf("  CPU share of the host            %.3f %%  (target <= 1 %%)\n", 100.0 * cpu / s(t1 - t0));
    std::printf("  OnlineMode %s, CommError %s\n", link.OnlineMode ? "True" : "False",
                link.CommError ? "True" : "False");
}

void printPair(int baud, const Pair& p)
{
    // 20 bits per exchange: 2083.3 us at 9600 baud, 1041.7 us at 19200.
    double ideal = 20.0 / baud * 1e6; // two byte times per exchange, microseconds
    double link = p.link.medianExchangeUs(), ref = p.reference.medianExchangeUs();
    // Both ratios put RSComm's time underneath, so 1 means equal and less means slower: 2200 us
    // against a reference of 2100 us gives 0.955.
    std::printf("%6d  RSComm     %8.1f   %10.1f   %6.3f     %6.3f   %6.2f %%\n", baud, p.link.readsPerSecond(), link,
                ref / link, ideal / link, 100.0 * p.link.cpuShare());
    std::printf("%6d  reference  %8.1f   %10.1f   %6s     %6.3f   %6.2f %%\n", baud, p.reference.readsPerSecond(), ref,
                "1", ideal / ref, 100.0 * p.reference.cpuShare());
}

int usage()
{
    std::fprintf(stderr, "usage: link_bench [--board PATH-TO-kolven-board | --spin-us N] [--seconds S]\n"
                         "       link_bench --serve --baud 9600|19200 [--no-timing] [--spin-us N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string board;
    double seconds = 6.0;
    bool serveMode = false, timing = true;
    int baud = 9600;
    long spinUs = 0;
    // An option given without its value fails its `i + 1 < argc` test and ends in the usage text.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--serve")
            serveMode = true;
        else if (a == "--no-timing")
            timing = false;
        else if (a == "--baud" && i + 1 < argc)
            baud = std::atoi(argv[++i]);
        else if (a == "--board" && i + 1 < argc)
            board = argv[++i];
        else if (a == "--spin-us" && i + 1 < argc)
            spinUs = std::atol(argv[++i]);
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else
            return usage();
    }
    // The benchmark starts its own executable in this mode when no board program is named.
    if (serveMode)
        return serve(baud, timing, spinUs * 1000L);

    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string program = board.empty() ? self : board;
    // --serve and --spin-us go only to the built-in server. Without line timing the speed is left
    // out, since serve uses it only to compute reply times.
    auto serverArgs = [&](int b, bool lineTiming) {
        std::vector<std::string> args;
        if (board.empty()) {
            args.push_back("--serve");
            if (spinUs > 0) {
                args.push_back("--spin-us");
                args.push_back(std::to_string(spinUs));
            }
        }
        if (lineTiming) {
            args.push_back("--baud");
            args.push_back(std::to_string(b));
        } else {
            args.push_back("--no-timing");
        }
        return args;
    };

    // The process id keeps runs at the same time apart. The folder must be set before any
    // RSPort.cfg is written through supportFile.
    auto folder = std::filesystem::temp_directory_path() / ("kolven-link-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Support");
    kolven::setProgramFolder(folder.string());

    try {
        std::printf("Board: %s, %.1f s per path and speed, in alternating rounds\n\n",
                    board.empty() ? "built-in pty server" : board.c_str(), seconds);
        std::printf("  baud  path       reads/s    median exch us  vs ref   vs ideal   CPU\n");
        for (int b : {9600, 19200}) {
            // Each speed gets a new server, which lives until the end of the loop body and so
            // outlasts both paths in measure.
            ServerProcess server(program, serverArgs(b, true));
            printPair(b, measure(server.path(), b, seconds, 3));
        }
        {
            // With replies sent at once, what remains is the cost of software and pty, and the
            // difference of the two medians is what RSComm adds per exchange. 19200 here is only
            // the host's port setting.
            ServerProcess server(program, serverArgs(19200, false));
            Pair p = measure(server.path(), 19200, seconds / 2, 3);
            double link = p.link.medianExchangeUs(), ref = p.reference.medianExchangeUs();
            std::printf("\nNo line timing: median exchange RSComm %.2f us, reference %.2f us, overhead %.2f us "
                        "(%.0f vs %.0f word reads/s)\n",
                        link, ref, link - ref, p.link.readsPerSecond(), p.reference.readsPerSecond());
        }
        silentBoard();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "link_bench: %s\n", e.what());
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::filesystem::remove_all(folder);
    return 0;
}
