// Program transfer benchmark: a 32 KiB image (2048 records of 16 bytes) downloaded
// to kolven-board with line timing at 9600 and 19200 baud, and the K6290's 32 KiB
// program area uploaded again, through RSComm and the POSIX serial port, driven
// as kolvenctl drives them. Each time beside its ideal: the line time of every
// byte streamed and every reply, plus the fixed waits; the upload beside the
// link's own word-read rate. CPU share of the host process throughout.

#include "base/ProgramFolder.h"
#include "bench/common/ServerProcess.h"
#include "link/Clock.h"
#include "link/HexRecord.h"
#include "link/PosixSerialPort.h"
#include "link/ProgramDownload.h"
#include "link/ProgramUpload.h"
#include "link/Prompter.h"
#include "link/RSComm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using kolven::bench::cpuSeconds;
using kolven::bench::ServerProcess;
namespace fs = std::filesystem;

constexpr int kRecords = 2048;
// In seconds. Added to the ideal time of the download only.
constexpr double kFixedWaits = 0.1 + 2.0;

// Answers the download's confirmation Yes and every other box OK, and keeps the
// last text so that a failed transfer can say why.
class YesPrompter final : public kolven::Prompter {
public:
    kolven::Answer ask(const std::string& title, const std::string& text, kolven::Buttons buttons,
                       kolven::Icon) override
    {
        last = title + ": " + text;
        if (buttons == kolven::Buttons::YesNoCancel || buttons == kolven::Buttons::YesNo)
            return kolven::Answer::Yes;
        // Cancelling a retry box ends a failing transfer instead of repeating it without limit.
        if (buttons == kolven::Buttons::RetryCancel)
            return kolven::Answer::Cancel;
        return kolven::Answer::Ok;
    }
    std::string last;
};

// Result of one measured piece of work. The byte counts come from the link's trace and feed the
// ideal times.
struct Run {
    double seconds = 0;
    double cpu = 0;
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
};

// Writes the three files of one program under a common stem and returns the .qpx path, which is
// what the download and upload are given.
std::string writeProgram(const fs::path& folder)
{
    std::ofstream(folder / "BENCH.qpx", std::ios::binary) << "D,benchmark\r\n";
    std::ofstream(folder / "BENCH.rev", std::ios::binary) << "BENCH0015>01\r\n";
    // A named stream, unlike the two above, so it is flushed and closed when the function returns,
    // before the caller uses the path.
    std::ofstream hex(folder / "BENCH.hex", std::ios::binary);
    std::vector<std::uint8_t> data(16);
    for (int r = 0; r < kRecords; ++r) {
        // The cast keeps the low eight bits, so neighbouring records differ: record 1, byte 2 is
        // 31 + 14 = 45, and record 9, byte 0 is 279 - 256 = 23.
        for (int i = 0; i < 16; ++i)
            data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(r * 31 + i * 7);
        // Addresses run from 0x4000 to 0xBFF0 for record 2047, so the image ends at 0xBFFF and the
        // 16-bit cast loses nothing.
        hex << kolven::hexDataRecord(static_cast<std::uint16_t>(0x4000 + 16 * r), data) << "\r\n";
    }
    hex << kolven::kHexEndRecord << "\r\n";
    return (folder / "BENCH.qpx").string();
}

class Host {
public:
    Host(const std::string& device, int baud) : m_link(m_prompter, m_clock)
    {
        std::ofstream(kolven::supportFile("RSPort.cfg"), std::ios::binary) << "1," << baud << "\r\n";
        m_port.setDevicePath(device);
        m_link.OpenRSComm(m_port);
        if (!m_link.OnlineMode)
            throw std::runtime_error("the board did not answer on " + device);
        // Set after the port is open, so the opening exchange is not counted. The callback holds
        // `this`, so a Host must stay where it was built.
        m_link.setTrace([this](char direction, std::uint8_t, bool) {
            ++(direction == '>' ? m_sent : m_received);
            events.push_back({direction, Clock::now()});
        });
    }
    ~Host() { m_link.CloseRSComm(); }

    // Runs `work` and returns its time, CPU use and byte counts. Counters and events are reset
    // first, so turns() describes only the latest measured work.
    template <typename Work> Run measure(Work work)
    {
        m_sent = m_received = 0;
        events.clear();
        // Room taken in advance keeps the trace from reallocating in the middle of a timed run, up
        // to this many bytes on the line.
        events.reserve(200000);
        const double cpu0 = cpuSeconds();
        const auto t0 = Clock::now();
        work();
        Run run;
        run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        run.cpu = cpuSeconds() - cpu0;
        run.sent = m_sent;
        run.received = m_received;
        return run;
    }

    Run download(const std::string& qpx)
    {
        // Preparing the file and checking it stay outside the measured time; only the transfer
        // itself is timed.
        m_link.DownloadFile(qpx);
        if (!m_link.ValidProgram())
            throw std::runtime_error("the benchmark program was refused: " + m_prompter.last);
        kolven::ProgramDownload transfer(m_link);
        Run run = measure([&] { transfer.runToEnd(m_clock); });
        // runToEnd returning does not mean success, so the outcome is checked; the prompter's last
        // text gives the reason.
        if (transfer.outcome() != kolven::ProgramDownload::Outcome::Completed)
            throw std::runtime_error("the download failed: " + m_prompter.last);
        return run;
    }

    // The upload, driven as runToEnd drives it, with the time of each record's step.
    Run upload(const std::string& qpx, std::vector<double>& recordSeconds)
    {
        m_link.UploadFile(qpx);
        m_link.InUploadMode = true;
        kolven::ProgramUpload transfer(m_link);
        Run run = measure([&] {
            for (;;) {
                // A step that finishes no record leaves the count unchanged and adds no reading,
                // so the median covers only steps that completed one.
                const int before = transfer.recordsDone();
                const auto t0 = Clock::now();
                if (!transfer.step())
                    break;
                if (transfer.recordsDone() > before)
                    recordSeconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
                // The wait for the next turn falls outside the record's reading but inside the
                // run's total time, so the rate from the median can be higher than the overall
                // rate.
                m_clock.sleepUntil(transfer.nextTurn());
            }
        });
        if (transfer.outcome() != kolven::ProgramUpload::Outcome::Completed)
            throw std::runtime_error("the upload failed: " + m_prompter.last);
        return run;
    }

    // Word reads of the program area for `seconds`, as the link makes them, with the time of each.
    Run wordReads(double seconds, std::vector<double>& wordSeconds)
    {
        return measure([&] {
            const auto stopAt = Clock::now() + std::chrono::duration<double>(seconds);
            for (auto last = Clock::now(); last < stopAt;) {
                // Walks through 1024 words, from W16384 to W18430, and starts again. The number of
                // readings so far picks the address, so the vector should come in empty.
                m_link.RSRead("W" + std::to_string(0x4000 + 2 * (wordSeconds.size() % 1024)));
                if (m_link.CommError)
                    throw std::runtime_error("a word read failed");
                const auto now = Clock::now();
                wordSeconds.push_back(std::chrono::duration<double>(now - last).count());
                last = now;
            }
        });
    }

    // Median times of the last transfer's turns: from a reply to the host's next byte
    // (the host's own work) and from the host's last byte to the reply (the line and the board).
    void turns(double& hostUs, double& lineUs) const
    {
        // Looks at neighbouring events and keeps only changes of direction. Two bytes in a row the
        // same way, as in a streamed record, belong to neither group.
        std::vector<double> host, line;
        for (std::size_t i = 1; i < events.size(); ++i) {
            const double us = std::chrono::duration<double, std::micro>(events[i].at - events[i - 1].at).count();
            if (events[i - 1].direction == '<' && events[i].direction == '>')
                host.push_back(us);
            else if (events[i - 1].direction == '>' && events[i].direction == '<')
                line.push_back(us);
        }
        hostUs = median(host);
        lineUs = median(line);
    }

    // Takes its own copy because nth_element reorders it. Returns 0 for no values, and the upper
    // middle one for an even count: 1, 2, 3, 4 gives 3.
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

private:
    // The link is declared after the clock, prompter and port it works with, so it is destroyed
    // before them.
    kolven::SystemClock m_clock;
    YesPrompter m_prompter;
    kolven::PosixSerialPort m_port;
    RSComm m_link;
    std::uint64_t m_sent = 0;
    std::uint64_t m_received = 0;
    struct Event {
        char direction;
        Clock::time_point at;
    };
    std::vector<Event> events;
};

// Seconds for the ten bits of one byte: about 1.04 ms at 9600 baud.
double byteTime(int baud)
{
    return 10.0 / baud;
}

int usage()
{
    std::fprintf(stderr, "usage: program_bench [--board PATH-TO-kolven-board] [--speeds 9600,19200] [--upload]\n"
                         "                     [--no-upload] [--read-seconds S]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path self = fs::read_symlink("/proc/self/exe");
    // By default the board program is looked for beside this executable, whatever the current
    // directory.
    std::string board = (self.parent_path() / "kolven-board").string();
    std::vector<int> speeds = {9600, 19200};
    bool upload = true;
    double readSeconds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--board" && i + 1 < argc) {
            board = argv[++i];
        } else if (a == "--speeds" && i + 1 < argc) {
            // The list replaces the default speeds rather than adding to them.
            speeds.clear();
            std::string list = argv[++i];
            for (std::size_t at = 0; at < list.size();) {
                // For "9600,19200" the first pass takes 4 characters and moves to 5; the second
                // finds no comma, so substr's oversized count is cut at the end of the string. A
                // trailing comma adds no entry.
                const std::size_t comma = list.find(',', at);
                speeds.push_back(std::atoi(list.substr(at, comma - at).c_str()));
                at = comma == std::string::npos ? list.size() : comma + 1;
            }
        } else if (a == "--upload") {
            upload = true;
        } else if (a == "--no-upload") {
            upload = false;
        } else if (a == "--read-seconds" && i + 1 < argc) {
            readSeconds = std::atof(argv[++i]);
        } else {
            return usage();
        }
    }

    const fs::path folder = fs::temp_directory_path() / ("kolven-program-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Support");
    kolven::setProgramFolder(folder.string());
    // Written once and used for every speed.
    const std::string qpx = writeProgram(folder);

    int status = 0;
    try {
        std::printf("Board: %s with line timing; image %d records of 16 bytes (32 KiB) at 0x4000\n\n", board.c_str(),
                    kRecords);
        for (int baud : speeds) {
            // The server is declared before the host, so the host closes its link while the board
            // is still running.
            ServerProcess server(board, {"--baud", std::to_string(baud)});
            Host host(server.path(), baud);

            const Run down = host.download(qpx);
            // Bytes in both directions count, as if never overlapping. With 90000 bytes at 9600
            // baud that is 93.75 s, plus 2.1 s of fixed waits.
            const double downIdeal = static_cast<double>(down.sent + down.received) * byteTime(baud) + kFixedWaits;
            double hostUs = 0, lineUs = 0;
            // Must come before wordReads, whose measure clears the events of the download.
            host.turns(hostUs, lineUs);
            std::printf("%5d baud  download  %8.3f s   ideal %8.3f s   ratio %.4f (target <= 1.03)   CPU %.2f %%\n"
                        "                      bytes out %llu, in %llu; median record: line and board %.0f us "
                        "(20 byte times: %.0f us), host %.0f us\n",
                        baud, down.seconds, downIdeal, down.seconds / downIdeal, 100.0 * down.cpu / down.seconds,
                        static_cast<unsigned long long>(down.sent), static_cast<unsigned long long>(down.received),
                        lineUs, 20e6 * byteTime(baud), hostUs);
            if (!upload)
                continue;
            // After the download the board has left program mode; the link is on line again.
            std::vector<double> wordSeconds;
            const Run reads = host.wordReads(readSeconds, wordSeconds);
            // Two bytes per word read. This rate is what the link manages on its own, the
            // yardstick for the upload.
            const double wordRate = 2.0 * static_cast<double>(wordSeconds.size()) / reads.seconds;
            // The median rates leave out rare slow turns, so a single hiccup does not decide the
            // comparison.
            const double wordMedianRate = 2.0 / Host::median(wordSeconds);
            std::vector<double> recordSeconds;
            const Run up = host.upload(qpx, recordSeconds);
            // The whole 32 KiB area over the full run, waits included; the next line uses the 16
            // bytes of one record over its median step time.
            const double upRate = 32768.0 / up.seconds;
            const double upMedianRate = 16.0 / Host::median(recordSeconds);
            // No fixed waits are added here, unlike for the download.
            const double upIdeal = static_cast<double>(up.sent + up.received) * byteTime(baud);
            std::printf("%5d baud  upload    %8.3f s   ideal %8.3f s   ratio %.4f   CPU %.2f %% (word reads %.2f %%)\n"
                        "                      %.1f bytes/s beside word reads' %.1f: %.4f; by medians %.1f beside "
                        "%.1f: %.4f (target >= 0.90)\n",
                        baud, up.seconds, upIdeal, up.seconds / upIdeal, 100.0 * up.cpu / up.seconds,
                        100.0 * reads.cpu / reads.seconds, upRate, wordRate, upRate / wordRate, upMedianRate,
                        wordMedianRate, upMedianRate / wordMedianRate);
        }
    } catch (const std::exception& e) {
        // By now the host and server have been destroyed by unwinding, so the folder below is
        // removed after both have finished with it, on success and failure alike.
        std::fprintf(stderr, "program_bench: %s\n", e.what());
        status = 1;
    }
    fs::remove_all(folder);
    return status;
}
