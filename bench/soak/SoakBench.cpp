// Soak: KOLVEN's frame window on line against kolven-board (line timing at
// 9600 baud, chance events, the board clock, a shift every 10 minutes), driven
// by an operator on a timer for --minutes (default 30). Prints resident memory
// and CPU each minute, then checks that memory stopped growing after the first
// five minutes and that the board holds every set-up value the operator entered
// and KOLVEN accepted. Exits 1 when a check fails.
//
//   soak_bench [--minutes N] [--interval MS] [--seed S] [--margin KIB] [--verbose]
//
// --verbose writes each action to standard error and compares the board with
// the accepted entries after each one, so a lost entry is seen where it happens.

#include "ProcessStats.h"
#include "SoakAnswers.h"
#include "SoakOperator.h"

#include "app/KolvenViews.h"
#include "base/ProgramFolder.h"
#include "bench/common/ServerProcess.h"
#include "link/RSComm.h"
#include "report/QtReportCommands.h"
#include "shell/core/AppState.h"
#include "shell/frame/frmMDIMain.h"
#include "targetboard/TargetBoardCommand.h"
#include "tests/support/BoardProcess.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/TempFolder.h"
#include "views/ViewContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kolven::bench::SoakOperator;

struct Options {
    double minutes = 30;
    int intervalMs = 2000;
    unsigned seed = 1;
    long marginKiB = 2048;
    bool verbose = false;
};

struct Sample {
    double minute;
    long rssKiB;
    double cpuSeconds;      // this process
    double boardCpuSeconds; // kolven-board
    int actions;
    int editsAccepted;
    std::size_t boxes;
};

int totalActions(const SoakOperator::Figures& f)
{
    int n = 0;
    for (const auto& [action, count] : f.actions)
        n += count;
    return n;
}

// Least-squares slope of RSS over the samples from `fromMinute` on, in KiB a minute.
double slope(const std::vector<Sample>& samples, double fromMinute)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        if (s.minute + 1e-9 < fromMinute)
            continue;
        n += 1;
        sx += s.minute;
        sy += s.rssKiB;
        sxx += s.minute * s.minute;
        sxy += s.minute * s.rssKiB;
    }
    const double d = n * sxx - sx * sx;
    return n >= 2 && d != 0 ? (n * sxy - sx * sy) / d : 0;
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (key == "--minutes")
            options.minutes = std::stod(value);
        else if (key == "--interval")
            options.intervalMs = std::stoi(value);
        else if (key == "--seed")
            options.seed = static_cast<unsigned>(std::stoul(value));
        else if (key == "--margin")
            options.marginKiB = std::stol(value);
        else
            return false;
    }
    return options.minutes > 0 && options.intervalMs > 0;
}

// The program folder: the shipped support and help files beside this program,
// port 1 mapped to the board's line, and a controller program for the Target
// Board Interface (board type 6, with a clock; the board's ident).
void seedProgramFolder(const kolven::test::TempFolder& folder, const std::string& line)
{
    namespace fs = std::filesystem;
    const fs::path bin = QCoreApplication::applicationDirPath().toStdString();
    for (const char* sub : {"Support", "Help"}) {
        if (fs::exists(bin / sub))
            fs::copy(bin / sub, fs::path(folder.path()) / sub, fs::copy_options::recursive);
    }
    folder.write("Support/PortMap.cfg", "1," + line + "\r\n");
    kolven::test::ProgramFileSet program;
    program.qpx = "6,blow-off controller\r\n";
    program.rev = std::string("BLOWOFF5>03\r\n");
    kolven::test::writeProgram(folder, "BLOWOFF", program);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KOLVEN"));
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: soak_bench [--minutes N] [--interval MS] [--seed S] [--margin KIB] [--verbose]\n");
        return 2;
    }

    kolven::test::BoardProcess board(
        {"--baud", "9600", "--events", "--rtc", "--shift-minutes", "10", "--seed", std::to_string(options.seed)});
    if (!board.started()) {
        std::fprintf(stderr, "kolven-board did not start: %s\n", board.errors().c_str());
        return 1;
    }
    kolven::test::TempFolder folder;
    seedProgramFolder(folder, board.linkPath());
    kolven::setProgramFolder(folder.path());

    QElapsedTimer runClock;
    runClock.start();
    kolven::bench::SoakPrompter prompter(runClock);
    kolven::bench::SoakDialogs dialogs(QString::fromStdString(folder.file("BLOWOFF.qpx")));
    kolven::bench::SoakPrintDialogs printDialogs(QString::fromStdString(folder.file("report.pdf")));
    kolven::report::QtReportCommands report(&printDialogs);
    kolven::views::setViewPrompter(&prompter);

    int status = 0;
    {
        kolven::FrameServices services;
        services.prompter = &prompter;
        services.dialogs = &dialogs;
        services.report = &report;
        services.openUrl = [](const QUrl&) { return true; };
        services.targetBoard = kolven::targetboard::openTargetBoard;
        frmMDIMain frame(kolvenViews(), std::move(services));
        frame.show();
        frame.activateWindow();
        frame.mnuViewOnline_Click();
        if (!gRSComm || !gRSComm->OnlineMode) {
            std::fprintf(stderr, "KOLVEN did not go on line on %s\n", board.linkPath().c_str());
            kolven::views::setViewPrompter(nullptr);
            return 1;
        }

        std::printf("soak: KOLVEN on line to kolven-board %s (9600 baud line timing, events, clock, shift every "
                    "10 min), %.1f min, a turn every %d ms, seed %u\n",
                    board.device().c_str(), options.minutes, options.intervalMs, options.seed);
        std::printf("%6s %10s %9s %9s %8s %6s %6s\n", "minute", "RSS KiB", "KOLVEN", "board", "actions", "edits",
                    "boxes");
        std::fflush(stdout);

        SoakOperator soak(frame, prompter, printDialogs, report, runClock, options.seed);
        std::vector<Sample> samples;
        auto sample = [&] {
            const auto& f = soak.figures();
            samples.push_back({runClock.elapsed() / 60000.0, kolven::bench::residentKiB(), kolven::bench::cpuSeconds(),
                               board.cpuMilliseconds() / 1000.0, totalActions(f), f.editsAccepted, prompter.count()});
            const Sample& s = samples.back();
            if (samples.size() == 1) {
                std::printf("%6.1f %10ld %9s %9s %8d %6d %6zu\n", s.minute, s.rssKiB, "-", "-", s.actions,
                            s.editsAccepted, s.boxes);
            } else {
                const Sample& p = samples[samples.size() - 2];
                const double wall = (s.minute - p.minute) * 60;
                std::printf("%6.1f %10ld %8.1f%% %8.1f%% %8d %6d %6zu\n", s.minute, s.rssKiB,
                            (s.cpuSeconds - p.cpuSeconds) / wall * 100,
                            (s.boardCpuSeconds - p.boardCpuSeconds) / wall * 100, s.actions, s.editsAccepted, s.boxes);
            }
            std::fflush(stdout);
        };
        sample();
        soak.setVerbose(options.verbose);
        if (options.verbose) {
            QObject::connect(&soak, &SoakOperator::acted, [&](SoakOperator::Action action) {
                std::fprintf(stderr, "%8.1f s  %s\n", runClock.elapsed() / 1000.0, SoakOperator::actionName(action));
                for (const auto& [address, value] : soak.expectedValues()) {
                    const std::string held = board.get(address);
                    if (held != std::to_string(value))
                        std::fprintf(stderr, "          %s holds %s, entered %d\n", address.c_str(), held.c_str(),
                                     value);
                }
            });
        }

        QTimer minute;
        QObject::connect(&minute, &QTimer::timeout, sample);
        minute.start(60000);
        QTimer::singleShot(static_cast<int>(options.minutes * 60000), &soak, &SoakOperator::stop);
        // A loop of its own: quitting the application's would close the frame window.
        QEventLoop run;
        QObject::connect(&soak, &SoakOperator::stopped, &run, &QEventLoop::quit);
        soak.start(options.intervalMs);
        run.exec();
        minute.stop();
        if (samples.back().minute < options.minutes - 0.01 || samples.size() == 1)
            sample();
        const double wallSeconds = (samples.back().minute - samples.front().minute) * 60;
        const bool online = gRSComm && gRSComm->OnlineMode && !gRSComm->CommError;

        // Every value the operator entered and KOLVEN accepted, read from the board itself.
        int lost = 0;
        const auto expected = soak.expectedValues();
        for (const auto& [address, value] : expected) {
            const std::string answer = board.get(address);
            if (answer != std::to_string(value)) {
                ++lost;
                std::printf("LOST EDIT: %s should hold %d, the board has %s\n", address.c_str(), value, answer.c_str());
            }
        }

        const auto& f = soak.figures();
        std::printf("\nactions:");
        for (const auto& [action, count] : f.actions)
            std::printf(" %s %d;", SoakOperator::actionName(action), count);
        std::printf("\nturns that waited for a window or the link: %d; longest modal window: %.1f s\n", f.waitedTurns,
                    f.longestModalSeconds);
        std::printf("set-up entries accepted: %d (%zu addresses, last values checked on the board: %zu, lost: %d); "
                    "with a box: %d; not writable at the time: %d; addresses left uncertain: %zu\n",
                    f.editsAccepted, expected.size() + soak.uncertainAddresses().size(), expected.size(), lost,
                    f.editsWithBox, f.editsNotWritable, soak.uncertainAddresses().size());
        std::printf("out-of-range entries refused: %d, not refused: %d; focus failures: %d; entries put off for the "
                    "window's activation: %d\n",
                    f.wrongEntriesRefused, f.wrongEntriesNotRefused, f.focusFailures, f.activations);
        std::printf("reports printed to PDF: %d (printer dialog %d times), missing: %d\n", f.printsWritten,
                    printDialogs.chosen(), f.printsMissing);
        std::printf("Target Board Interface: tabs chosen %d, faults reset %d; reconnects: %d; on line at the end: %s\n",
                    f.targetBoardTabs, f.faultResets, f.reconnects, online ? "yes" : "no");
        std::printf("boxes answered: %zu\n", prompter.count());
        for (const bool expectedBoxes : {true, false}) {
            for (const auto& [what, count] : prompter.countsByTitle(expectedBoxes))
                std::printf("  %s %4d  %s\n", expectedBoxes ? "expected  " : "UNEXPECTED", count, what.c_str());
        }

        const Sample& first = samples.front();
        const Sample& last = samples.back();
        std::printf("CPU over %.0f s: KOLVEN %.2f%% of a core, kolven-board %.2f%%\n", wallSeconds,
                    (last.cpuSeconds - first.cpuSeconds) / wallSeconds * 100,
                    (last.boardCpuSeconds - first.boardCpuSeconds) / wallSeconds * 100);

        // Memory: the highest sample after minute 5 may exceed the minute-5 sample by the margin at most.
        bool memoryOk = true;
        const auto atFive = std::find_if(samples.begin(), samples.end(),
                                         [](const Sample& s) { return s.minute > 4.99 && s.minute < 5.5; });
        if (atFive == samples.end() || std::next(atFive) == samples.end()) {
            std::printf("memory: not checked (the run needs samples past minute 5); RSS slope %.1f KiB/min\n",
                        slope(samples, 0));
        } else {
            long highest = 0;
            for (auto s = std::next(atFive); s != samples.end(); ++s)
                highest = std::max(highest, s->rssKiB);
            memoryOk = highest <= atFive->rssKiB + options.marginKiB;
            std::printf("memory: minute 5 %ld KiB, highest after it %ld KiB (limit %ld KiB): %s; RSS slope from minute "
                        "5 %.1f KiB/min (over the whole run %.1f KiB/min)\n",
                        atFive->rssKiB, highest, atFive->rssKiB + options.marginKiB, memoryOk ? "ok" : "GREW",
                        slope(samples, 5), slope(samples, 0));
        }

        const bool unexpectedBoxes = !prompter.countsByTitle(false).empty();
        const bool ok = memoryOk && lost == 0 && f.editsAccepted > 0 && online && !unexpectedBoxes &&
                        f.wrongEntriesNotRefused == 0 && f.focusFailures == 0 && f.printsMissing == 0 &&
                        f.printsWritten > 0 && f.longestModalSeconds < 120;
        std::printf("soak: %s\n", ok ? "passed" : "FAILED");
        status = ok ? 0 : 1;
    }
    kolven::views::setViewPrompter(nullptr);
    return status;
}
