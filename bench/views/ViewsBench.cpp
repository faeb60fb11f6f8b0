// Views benchmark.
//
//   views_bench reads [--board PATH] [--baud 9600|19200] [--seconds N] [--views 0,1,2,3]
//     Each view and tab on line against kolven-board with line timing (9600
//     baud unless --baud says 19200) through the POSIX serial port, the link on
//     its own thread as in the window: reads per second of the view showing each
//     value with its read and of the view showing values at the display rate,
//     beside a plain RSComm loop of the same reads, taking turns in one run.
//   views_bench idle [--seconds N] [--views 0,1,2,3]
//     Off line and idle: the CPU share of this process while one view is shown.
//   views_bench main [--board PATH] [--baud 9600|19200] [--seconds N]
//     The Main Display on line, with its trend chart and without it, taking
//     turns in the same run: reads per second of each and their ratio.
//   views_bench trend [--seconds N]
//     The trend chart alone with 8 hours of samples at 2 Hz, fed on as the
//     Main Display feeds it, showing one hour and eight: the CPU share of drawing it.

#include "base/ProgramFolder.h"
#include "bench/common/ServerProcess.h"
#include "link/PosixSerialPort.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "link/ThreadLinkRunner.h"
#include "shell/core/AppState.h"
#include "shell/core/LinkJobs.h"
#include "shell/core/TrendHistory.h"
#include "shell/core/TrendWindow.h"
#include "shell/frame/QtCompletionQueue.h"
#include "views/ChildView.h"
#include "views/TrendChart.h"
#include "views/ViewFactories.h"
#include "views/frmMain.h"
#include "views/frmSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using kolven::bench::cpuSeconds;
using kolven::bench::ServerProcess;

// Message boxes are not expected; any that comes is counted and cancelled.
class CountingPrompter : public kolven::Prompter {
public:
    kolven::Answer ask(const std::string& title, const std::string& text, kolven::Buttons, kolven::Icon) override
    {
        ++asked;
        std::fprintf(stderr, "message box: %s: %s\n", title.c_str(), text.c_str());
        return kolven::Answer::Cancel;
    }
    std::atomic<int> asked = 0;
};

// Runs an event loop for `seconds` (a loop of its own: quitting the
// application's would close its windows).
void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

struct Options {
    std::string mode;
    std::string board;
    double seconds = 60;
    std::vector<int> items;
    std::string baud = "9600"; // the board's line timing and the link's port speed
};

// A temporary program folder whose port settings give port 1 at `baud`, as the
// Comm Port dialog would have saved them.
void useProgramFolder(const QTemporaryDir& folder, const std::string& baud)
{
    kolven::setProgramFolder(folder.path().toStdString());
    std::filesystem::create_directories(kolven::supportFile(""));
    std::ofstream(kolven::supportFile("RSPort.cfg")) << "1," << baud << "\r\n";
}

std::vector<int> parseList(const std::string& text)
{
    std::vector<int> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t comma = text.find(',', at);
        out.push_back(std::stoi(text.substr(at, comma - at)));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return out;
}

std::string siblingBoard(const char* argv0)
{
    std::string self = argv0;
    const auto slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/kolven-board";
}

// The link on a thread of its own, as the window runs it: the views post their
// reads to the runner and show them with the completions on this thread.
class WindowLinkThread {
public:
    explicit WindowLinkThread(RSComm& link) : m_completions(QCoreApplication::instance()), m_runner(link, m_completions)
    {
        kolven::setLinkRunner(&m_runner);
    }
    ~WindowLinkThread()
    {
        kolven::setLinkRunner(nullptr);
        while (m_runner.pending())
            runFor(0.01);
    }
    WindowLinkThread(const WindowLinkThread&) = delete;
    WindowLinkThread& operator=(const WindowLinkThread&) = delete;

private:
    QtCompletionQueue m_completions;
    kolven::ThreadLinkRunner m_runner;
};

// One view, and for a tabbed view the tab shown, as the reads mode measures it.
struct ViewUnderTest {
    const char* name;
    int view; // 0 Main Display, 1 Set-up Parameters, 2 Shift Data, 3 I/O States
    int tab;  // -1: the view has no tabs
};

std::vector<ViewUnderTest> viewsAndTabs(const std::vector<int>& views)
{
    static const ViewUnderTest all[] = {{"Main Display", 0, -1},    {"Set-Up Speed", 1, 0},
                                        {"Set-Up Blow-off", 1, 1},  {"Set-Up Machine Timing", 1, 2},
                                        {"Shift Data Trips", 2, 0}, {"Shift Data Current", 2, 1},
                                        {"Shift Data Last", 2, 2},  {"I/O States", 3, -1}};
    std::vector<ViewUnderTest> out;
    for (const ViewUnderTest& item : all)
        if (std::find(views.begin(), views.end(), item.view) != views.end())
            out.push_back(item);
    return out;
}

QWidget* createView(int index)
{
    using Factory = QWidget* (*)(QWidget*);
    const Factory factories[] = {createMainDisplayView, createSetupView, createShiftDataView, createIOStatusView};
    return factories[index](nullptr);
}

// The same reads back to back on the link thread for `seconds`, nothing else:
// the bare host. Returns the reads made, their host bytes and the time taken.
struct PlainStretch {
    std::uint64_t reads = 0;
    std::uint64_t bytes = 0;
    double seconds = 0;
};
PlainStretch runPlainStretch(RSComm& link, const std::vector<kolven::views::ViewRead>& mix, double seconds,
                             const std::atomic<std::uint64_t>& hostBytes)
{
    PlainStretch result;
    QEventLoop loop;
    kolven::postLinkJob(
        link,
        [&mix, seconds, &hostBytes, &result](RSComm& held) {
            const std::uint64_t before = hostBytes;
            QElapsedTimer wall;
            wall.start();
            while (wall.elapsed() < seconds * 1000 && !held.CommError) {
                for (const auto& read : mix) {
                    if (read.read)
                        read.read(held);
                    else
                        held.RSRead(read.address);
                }
                result.reads += mix.size();
            }
            result.seconds = wall.nsecsElapsed() / 1e9;
            result.bytes = hostBytes - before;
        },
        [&loop] { loop.quit(); });
    loop.exec();
    return result;
}

// Every view and tab on line with the link on its own thread, as in the window:
// the bare host, the view showing each value with its read (as before the
// display rate) and the view showing values at the display rate take turns.
int benchReads(const Options& options)
{
    ServerProcess board(options.board, {"--baud", options.baud});
    QTemporaryDir folder;
    useProgramFolder(folder, options.baud);
    CountingPrompter prompter;
    kolven::SystemClock clock;
    kolven::PosixSerialPort port;
    port.setDevicePath(board.path());
    RSComm link(prompter, clock);
    std::atomic<std::uint64_t> hostBytes = 0;
    link.setTrace([&](char direction, std::uint8_t, bool) { hostBytes += direction == '>'; });
    InitializeDataSets();
    gNumSpindles = 24;
    gRSComm = &link;
    gCommObj = &port;
    link.OpenRSComm(port);
    if (!link.OnlineMode) {
        std::fprintf(stderr, "the board did not answer on %s\n", board.path().c_str());
        return 1;
    }
    std::printf("board %s, %s baud line timing, %.0f s per measurement, link on its own thread\n", board.path().c_str(),
                options.baud.c_str(), options.seconds);
    std::printf("%-22s %11s %11s %11s %8s %8s %9s %9s\n", "view", "bare/s", "at once/s", "15 Hz/s", "at once", "15 Hz",
                "CPU once", "CPU 15Hz");
    bool failed = false;
    {
        WindowLinkThread linkThread(link);
        for (const ViewUnderTest& item : viewsAndTabs(options.items)) {
            std::unique_ptr<QWidget> widget(createView(item.view));
            auto* view = static_cast<kolven::views::ChildView*>(widget.get());
            widget->resize(1000, 700);
            widget->show();
            if (item.tab >= 0)
                widget->findChild<QTabBar*>()->setCurrentIndex(item.tab);
            runFor(0.5); // the presentation and a pass planned on this tab
            const std::vector<kolven::views::ViewRead> mix = view->passReads();

            PlainStretch plain;
            std::uint64_t viewBytes[2] = {0, 0};
            double viewSeconds[2] = {0, 0};
            double viewCpu[2] = {0, 0};
            const int interval[2] = {0, view->displayIntervalMs()};
            const double stretch = std::min(2.0, options.seconds);
            while (viewSeconds[0] < options.seconds && !link.CommError) {
                const PlainStretch more = runPlainStretch(link, mix, stretch, hostBytes);
                plain.reads += more.reads;
                plain.bytes += more.bytes;
                plain.seconds += more.seconds;
                for (int v = 0; v < 2; ++v) {
                    view->setDisplayIntervalMs(interval[v]);
                    const std::uint64_t before = hostBytes;
                    const double cpuBefore = cpuSeconds();
                    QElapsedTimer wall;
                    wall.start();
                    runFor(stretch);
                    viewSeconds[v] += wall.nsecsElapsed() / 1e9;
                    viewCpu[v] += cpuSeconds() - cpuBefore;
                    viewBytes[v] += hostBytes - before;
                }
            }
            widget.reset();
            const double plainRate = plain.reads / plain.seconds;
            const double bytesPerRead = static_cast<double>(plain.bytes) / plain.reads;
            double rate[2];
            for (int v = 0; v < 2; ++v)
                rate[v] = viewBytes[v] / bytesPerRead / viewSeconds[v];
            std::printf("%-22s %11.1f %11.1f %11.1f %8.3f %8.3f %8.1f%% %8.1f%%\n", item.name, plainRate, rate[0],
                        rate[1], rate[0] / plainRate, rate[1] / plainRate, viewCpu[0] / viewSeconds[0] * 100,
                        viewCpu[1] / viewSeconds[1] * 100);
            std::fflush(stdout);
            if (link.CommError || prompter.asked > 0) {
                std::fprintf(stderr, "the link failed during the run\n");
                failed = true;
                break;
            }
        }
    }
    link.CloseRSComm();
    gRSComm = nullptr;
    gCommObj = nullptr;
    return failed ? 1 : 0;
}

int benchIdle(const Options& options)
{
    QTemporaryDir folder;
    kolven::setProgramFolder(folder.path().toStdString());
    CountingPrompter prompter;
    kolven::SystemClock clock;
    kolven::PosixSerialPort port;
    RSComm link(prompter, clock);
    InitializeDataSets();
    gRSComm = &link;
    gCommObj = &port;

    using Factory = QWidget* (*)(QWidget*);
    const Factory factories[] = {createMainDisplayView, createSetupView, createShiftDataView, createIOStatusView};
    const char* names[] = {"Main Display", "Set-up Parameters", "Shift Data", "I/O States"};
    std::printf("off line, idle, %.0f s per view\n", options.seconds);
    std::printf("%-20s %12s\n", "view", "CPU of a core");
    for (int index : options.items) {
        std::unique_ptr<QWidget> view(factories[index](nullptr));
        view->resize(1000, 700);
        view->show();
        QElapsedTimer wall;
        runFor(0.5); // settle: first paint, presentation
        const double cpuBefore = cpuSeconds();
        wall.start();
        runFor(options.seconds);
        const double share = (cpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9);
        std::printf("%-20s %11.2f%%\n", names[index], share * 100);
        std::fflush(stdout);
    }
    gRSComm = nullptr;
    gCommObj = nullptr;
    return 0;
}

// Eight hours of samples at 2 Hz up to `now` in the trend history, as after a
// shift on line (all the history keeps); the Blow-offs count it ends at.
double preloadShift(kolven::TimePoint now)
{
    double count = 0;
    for (int half = 8 * 7200; half > 0; --half) {
        const auto at = now - std::chrono::milliseconds(500) * half;
        count += (half % 7 == 0) ? 1 : 0;
        kolven::gTrendHistory.addSpeed(at, 1150 + 40 * std::sin(half / 180.0));
        kolven::gTrendHistory.addBlowoffs(at, count);
    }
    return count;
}

// The Main Display's reads per second with its trend chart and without it. Two
// views take turns in two-second stretches on the same line and machine; each
// turn shows its view afresh, as a view switch does.
int benchMainDisplay(const Options& options)
{
    ServerProcess board(options.board, {"--baud", options.baud});
    QTemporaryDir folder;
    useProgramFolder(folder, options.baud);
    CountingPrompter prompter;
    kolven::SystemClock clock;
    kolven::PosixSerialPort port;
    port.setDevicePath(board.path());
    RSComm link(prompter, clock);
    std::uint64_t hostBytes = 0;
    link.setTrace([&](char direction, std::uint8_t, bool) { hostBytes += direction == '>'; });
    InitializeDataSets();
    gNumSpindles = 24;
    gRSComm = &link;
    gCommObj = &port;
    link.OpenRSComm(port);
    if (!link.OnlineMode) {
        std::fprintf(stderr, "the board did not answer on %s\n", board.path().c_str());
        return 1;
    }
    // The chart draws a full hour out of a full history, as after a shift on line.
    preloadShift(clock.now());
    // W112, W526, W528 (4 host bytes each), D1100, D1104, D1304 (8 each): 36 bytes for 6 reads.
    constexpr double kBytesPerRead = 36.0 / 6.0;
    auto withChart = std::make_unique<frmMain>();
    auto without = std::make_unique<frmMain>();
    delete without->trendChart;
    frmMain* views[] = {withChart.get(), without.get()};
    for (frmMain* view : views)
        view->resize(1000, 700);

    std::uint64_t bytes[2] = {0, 0};
    double seconds[2] = {0, 0};
    double cpu[2] = {0, 0};
    const double stretch = std::min(2.0, options.seconds);
    while (seconds[1] < options.seconds && !link.CommError) {
        for (int v = 0; v < 2; ++v) {
            views[v]->show();
            const std::uint64_t before = hostBytes;
            const double cpuBefore = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            runFor(stretch);
            seconds[v] += wall.nsecsElapsed() / 1e9;
            cpu[v] += cpuSeconds() - cpuBefore;
            bytes[v] += hostBytes - before;
            views[v]->hide();
        }
    }
    withChart.reset();
    without.reset();
    std::printf("board %s, %s baud line timing, %.0f s each\n", board.path().c_str(), options.baud.c_str(),
                options.seconds);
    std::printf("%-22s %14s %10s\n", "Main Display", "reads/s", "CPU");
    const char* names[] = {"with the trend", "without it"};
    double rate[2];
    for (int v = 0; v < 2; ++v) {
        rate[v] = bytes[v] / kBytesPerRead / seconds[v];
        std::printf("%-22s %14.1f %9.1f%%\n", names[v], rate[v], cpu[v] / seconds[v] * 100);
    }
    std::printf("%-22s %14.3f   (target: at least 0.97)\n", "ratio", rate[0] / rate[1]);
    link.CloseRSComm();
    gRSComm = nullptr;
    gCommObj = nullptr;
    if (link.CommError || prompter.asked > 0) {
        std::fprintf(stderr, "the link failed during the run\n");
        return 1;
    }
    return 0;
}

int benchTrendSpan(const Options& options);

// The trend chart drawing an hour, then eight hours, of samples at 2 Hz while new ones come in.
int benchTrend(const Options& options)
{
    for (const auto span : {kolven::Duration(std::chrono::hours(1)), kolven::Duration(std::chrono::hours(8))}) {
        kolven::gTrendHistory.clear();
        kolven::gTrendWindow.setSpan(span);
        if (const int failed = benchTrendSpan(options))
            return failed;
    }
    return 0;
}

int benchTrendSpan(const Options& options)
{
    CountingPrompter prompter;
    kolven::SystemClock clock;
    RSComm link(prompter, clock);
    // The chart draws only on line; no line is needed for that.
    link.OnlineMode = true;
    gRSComm = &link;
    double count = preloadShift(clock.now());
    kolven::views::TrendChart chart;
    chart.resize(1000, 260);
    chart.show();
    // New values at 2 Hz, as the Main Display's passes bring them.
    QTimer feed;
    int fed = 0;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        ++fed;
        chart.valueRead(0, std::to_string(1150 + fed % 20));
        if (fed % 5 == 0)
            count += 1;
        chart.valueRead(4, std::to_string(static_cast<long long>(count)));
    });
    feed.start(500);
    runFor(1.0); // first paint
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(options.seconds);
    const double share = (cpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9);
    std::printf("trend chart, %zu + %zu samples (8 hours at 2 Hz), %s shown, redrawn as the plot moves by a pixel, "
                "%.0f s\n",
                kolven::gTrendHistory.speed().size(), kolven::gTrendHistory.blowoffs().size(),
                qPrintable(chart.title()), options.seconds);
    std::printf("CPU of a core: %.2f%%   (target: at most 2 %%)\n", share * 100);
    gRSComm = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Options options;
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: views_bench reads|idle|main|trend [--board PATH] [--baud 9600|19200] [--seconds N] "
                     "[--views LIST]\n");
        return 2;
    }
    options.mode = argv[1];
    options.board = siblingBoard(argv[0]);
    options.items = {0, 1, 2, 3};
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--board")
            options.board = value;
        else if (key == "--seconds")
            options.seconds = std::stod(value);
        else if (key == "--baud")
            options.baud = value == "19200" ? "19200" : "9600";
        else if (key == "--views")
            options.items = parseList(value);
    }
    try {
        if (options.mode == "reads")
            return benchReads(options);
        if (options.mode == "idle")
            return benchIdle(options);
        if (options.mode == "main")
            return benchMainDisplay(options);
        if (options.mode == "trend")
            return benchTrend(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", options.mode.c_str());
    return 2;
}
