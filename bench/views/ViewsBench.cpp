// Views benchmark.
//
//   views_bench reads [--board PATH] [--baud 9600|19200] [--seconds N] [--tabs 0,1,2] [--trend-sampler 1]
//     The Set-Up view on line against kolven-board with line timing (9600
//     baud unless --baud says 19200) through the POSIX serial port: reads per second of the view's
//     refresh for each tab over N seconds (default 60), beside a plain RSComm
//     loop of the same reads in the same run, taking turns with it, and their
//     ratio. With --trend-sampler 1 the frame's trend sampler runs beside the
//     view, as it does while the Main Display is away; its reads are not counted.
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
#include "shell/core/AppState.h"
#include "shell/core/TrendHistory.h"
#include "shell/core/TrendSampler.h"
#include "shell/core/TrendWindow.h"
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
    int asked = 0;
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
    bool trendSampler = false;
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

// The reads of one Set-Up pass on tab k, as the view makes them.
std::vector<std::function<void(RSComm&)>> setupMix(int tab)
{
    static const char* const addresses[] = {"W1092", "W1094", "W1096", "W1004", "B1003", "B1000", "B1001", "B1002",
                                            "B1010", "B1006", "B1007", "B1008", "B1009", "W830",  "W832",  "W834"};
    const int first[] = {0, 3, 13};
    const int last[] = {2, 12, 15};
    std::vector<std::function<void(RSComm&)>> mix;
    for (int i = first[tab]; i <= last[tab]; ++i) {
        const std::string address = addresses[i];
        mix.push_back([address](RSComm& link) { link.RSRead(address); });
        if (i == 2) {
            mix.push_back([](RSComm& link) { link.RSRead("W526"); });
            mix.push_back([](RSComm& link) { link.RSRead("W528"); });
        }
        if (i == 15) {
            mix.push_back([](RSComm& link) { link.RSRead("F119"); });
            mix.push_back([](RSComm& link) { link.PLSPos(); });
            mix.push_back([](RSComm& link) { link.RSRead("W180"); });
        }
    }
    return mix;
}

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
    std::uint64_t hostBytes = 0;
    std::uint64_t samplerBytes = 0;
    bool sampling = false;
    link.setTrace([&](char direction, std::uint8_t, bool) {
        if (direction == '>')
            ++(sampling ? samplerBytes : hostBytes);
    });
    InitializeDataSets();
    gNumSpindles = 24;
    gRSComm = &link;
    gCommObj = &port;
    link.OpenRSComm(port);
    if (!link.OnlineMode) {
        std::fprintf(stderr, "the board did not answer on %s\n", board.path().c_str());
        return 1;
    }
    // The frame's trend sampler, as it runs while the Main Display is away.
    kolven::TrendSampler sampler;
    QTimer samplerTimer;
    QObject::connect(&samplerTimer, &QTimer::timeout, [&] {
        sampling = true;
        sampler.step(link, kolven::gTrendHistory, kolven::trendClock().now());
        sampling = false;
    });
    samplerTimer.setInterval(1000);
    if (options.trendSampler)
        samplerTimer.start();
    std::printf("board %s, %s baud line timing, %.0f s per measurement%s\n", board.path().c_str(), options.baud.c_str(),
                options.seconds, options.trendSampler ? ", with the trend sampler" : "");
    std::printf("%-22s %14s %14s %8s %10s\n", "tab", "plain reads/s", "view reads/s", "ratio", "view CPU");

    for (int tab : options.items) {
        const auto mix = setupMix(tab);
        auto view = std::make_unique<frmSetup>();
        view->resize(900, 560);
        view->show();
        view->tbsSetup->setCurrentIndex(tab);

        // The plain loop (the same reads back to back, nothing else) and the
        // view (its refresh steps on the event loop) take turns in short
        // stretches, so both meet the same line and machine.
        std::uint64_t plainReads = 0;
        std::uint64_t plainBytes = 0;
        std::uint64_t viewBytes = 0;
        double plainSeconds = 0;
        double viewSeconds = 0;
        double viewCpu = 0;
        const double stretch = std::min(2.0, options.seconds);
        while (viewSeconds < options.seconds && !link.CommError) {
            QElapsedTimer wall;
            const std::uint64_t before = hostBytes;
            wall.start();
            while (wall.elapsed() < stretch * 1000 && !link.CommError) {
                for (const auto& read : mix)
                    read(link);
                plainReads += mix.size();
            }
            plainSeconds += wall.nsecsElapsed() / 1e9;
            plainBytes += hostBytes - before;

            const std::uint64_t viewBefore = hostBytes;
            const double cpuBefore = cpuSeconds();
            wall.restart();
            runFor(stretch);
            viewSeconds += wall.nsecsElapsed() / 1e9;
            viewCpu += cpuSeconds() - cpuBefore;
            viewBytes += hostBytes - viewBefore;
        }
        view.reset();
        if (options.trendSampler)
            std::printf("trend sampler: %.1f host bytes/s\n", samplerBytes / viewSeconds);
        samplerBytes = 0;
        const double plainRate = plainReads / plainSeconds;
        const double bytesPerRead = static_cast<double>(plainBytes) / plainReads;
        const double viewRate = viewBytes / bytesPerRead / viewSeconds;
        const double cpu = viewCpu / viewSeconds;
        const char* names[] = {"Speed Parameters", "Blow-off Parameters", "Machine Timing"};
        std::printf("%-22s %14.1f %14.1f %8.3f %9.1f%%\n", names[tab], plainRate, viewRate, viewRate / plainRate,
                    cpu * 100);
        std::fflush(stdout);
        if (link.CommError || prompter.asked > 0) {
            std::fprintf(stderr, "the link failed during the run\n");
            return 1;
        }
    }
    link.CloseRSComm();
    gRSComm = nullptr;
    gCommObj = nullptr;
    return 0;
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
                     "[--tabs|--views LIST]\n");
        return 2;
    }
    options.mode = argv[1];
    options.board = siblingBoard(argv[0]);
    options.items = options.mode == "reads" ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1, 2, 3};
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--board")
            options.board = value;
        else if (key == "--seconds")
            options.seconds = std::stod(value);
        else if (key == "--baud")
            options.baud = value == "19200" ? "19200" : "9600";
        else if (key == "--tabs" || key == "--views")
            options.items = parseList(value);
        else if (key == "--trend-sampler")
            options.trendSampler = value == "1";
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
