// Soak: KOLVEN's frame window on line against kolven-board (line timing at
// 9600 baud, chance events, the board clock, a shift every 10 minutes), driven
// by an operator on a timer for --minutes (default 30), its change journal and
// its trend on; beside it `kolvenctl publish` on a second board into a local
// mosquitto that is stopped every --broker-every minutes for --broker-down
// seconds, and a subscriber. Prints resident memory and CPU of both programs
// each minute, then checks that memory stopped growing after the first five
// minutes, that the board and the journal hold every set-up value the operator
// entered and KOLVEN accepted, and that every sample reached the subscriber once
// and in order. Exits 1 when a check fails.
//
//   soak_bench [--minutes N] [--interval MS] [--seed S] [--margin KIB]
//              [--broker-every MIN] [--broker-down S] [--no-publish] [--verbose]
//
// --verbose writes each action to standard error and compares the board with
// the accepted entries after each one, so a lost entry is seen where it happens.

#include "ProcessStats.h"
#include "SoakAnswers.h"
#include "SoakJournal.h"
#include "SoakOperator.h"
#include "SoakPublish.h"

#include "app/KolvenViews.h"
#include "base/ProgramFolder.h"
#include "bench/common/ServerProcess.h"
#include "link/RSComm.h"
#include "report/QtReportCommands.h"
#include "shell/core/AppState.h"
#include "shell/core/ChangeJournal.h"
#include "shell/core/TrendHistory.h"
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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kolven::bench::SoakOperator;

struct Options {
    double minutes = 30;
    int intervalMs = 2000;
    unsigned seed = 1;
    long marginKiB = 2048;
    double brokerEveryMinutes = 5;
    int brokerDownSeconds = 30;
    bool publish = true;
    bool verbose = false;
};

struct Sample {
    double minute;
    long rssKiB;    // at the minute
    long rssLowKiB; // the lowest and highest of the readings every 5 s in the minute that ended
    long rssHighKiB;
    double cpuSeconds;      // this process
    double boardCpuSeconds; // kolven-board
    int actions;
    int editsAccepted;
    std::size_t boxes;
    long publisherKiB; // kolvenctl publish, -1 without it
    double publisherCpuSeconds;
    std::size_t journalEntries;
    std::size_t trendPoints; // the machine speed's kept values
    std::size_t samplesReceived;
};

int totalActions(const SoakOperator::Figures& f)
{
    int n = 0;
    for (const auto& [action, count] : f.actions)
        n += count;
    return n;
}

using Rss = long Sample::*;

// Least-squares slope of RSS over the samples from `fromMinute` on, in KiB a minute.
double slope(const std::vector<Sample>& samples, double fromMinute, Rss rss = &Sample::rssKiB)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        if (s.minute + 1e-9 < fromMinute || s.*rss < 0)
            continue;
        const double y = static_cast<double>(s.*rss);
        n += 1;
        sx += s.minute;
        sy += y;
        sxx += s.minute * s.minute;
        sxy += s.minute * y;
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
        if (key == "--no-publish") {
            options.publish = false;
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
        else if (key == "--broker-every")
            options.brokerEveryMinutes = std::stod(value);
        else if (key == "--broker-down")
            options.brokerDownSeconds = std::stoi(value);
        else
            return false;
    }
    return options.minutes > 0 && options.intervalMs > 0 && options.brokerEveryMinutes > 0 &&
           options.brokerDownSeconds >= 0 && options.brokerDownSeconds < options.brokerEveryMinutes * 60;
}

// Memory: the highest sample after minute 5 may exceed the minute-5 sample by
// the margin at most. Prints the figures; false when it grew beyond that.
bool memoryFlat(const char* who, const std::vector<Sample>& samples, Rss rss, long marginKiB)
{
    const auto atFive = std::find_if(samples.begin(), samples.end(),
                                     [&](const Sample& s) { return s.minute > 4.99 && s.minute < 5.5 && s.*rss >= 0; });
    if (atFive == samples.end() || std::next(atFive) == samples.end()) {
        std::printf("memory of %s: not checked (the run needs samples past minute 5); RSS slope %.1f KiB/min\n", who,
                    slope(samples, 0, rss));
        return true;
    }
    long highest = 0;
    for (auto s = std::next(atFive); s != samples.end(); ++s)
        highest = std::max(highest, (*s).*rss);
    const long atFiveKiB = (*atFive).*rss;
    const bool ok = highest <= atFiveKiB + marginKiB;
    std::printf("memory of %s: minute 5 %ld KiB, highest after it %ld KiB (limit %ld KiB): %s; RSS slope from minute 5 "
                "%.1f KiB/min (over the whole run %.1f KiB/min)\n",
                who, atFiveKiB, highest, atFiveKiB + marginKiB, ok ? "ok" : "GREW", slope(samples, 5, rss),
                slope(samples, 0, rss));
    return ok;
}

// The longest time between two values of the trend's machine speed, in seconds,
// and the number of its lines (a break starts a new one).
std::pair<double, std::size_t> trendGaps()
{
    const auto lines = kolven::gTrendHistory.speed().lines();
    double longest = 0;
    std::optional<kolven::TimePoint> last;
    for (const auto& line : lines) {
        for (const auto& point : line) {
            if (last)
                longest = std::max(longest, std::chrono::duration<double>(point.at - *last).count());
            last = point.at;
        }
    }
    return {longest, lines.size()};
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
    // Written after the copy: fs::copy throws when a target file is already there and no overwrite
    // option is given.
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
        std::fprintf(stderr, "usage: soak_bench [--minutes N] [--interval MS] [--seed S] [--margin KIB] "
                             "[--broker-every MIN] [--broker-down S] [--no-publish] [--verbose]\n");
        return 2;
    }
    // The window's journal (and its other per-user files) in a folder of the run's own.
    kolven::test::TempFolder userHome;
    ::setenv("XDG_DATA_HOME", userHome.file("data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", userHome.file("config").c_str(), 1);

    // The second line: kolvenctl publish, one sample a second for the whole run.
    const auto samplesToTake = static_cast<long long>(options.minutes * 60);
    std::optional<kolven::bench::SoakPublish> publish;
    if (options.publish) {
        publish.emplace(QCoreApplication::applicationDirPath().toStdString() + "/kolvenctl", samplesToTake,
                        options.seed);
        std::string why;
        if (!publish->start(why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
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
    const std::string journalFolder = kolven::journalFolder();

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
        std::printf("journal: %s/journal.jsonl; publish: %s\n", journalFolder.c_str(),
                    publish ? "kolvenctl publish on a second kolven-board, one sample a second, into mosquitto on "
                              "127.0.0.1, stopped every few minutes"
                            : "off");
        std::printf("%6s %10s %8s %8s %10s %7s %7s %7s %7s %7s %6s %7s %7s %6s\n", "minute", "RSS KOLVEN", "low",
                    "high", "RSS ctl", "CPU KOL", "CPU ctl", "board", "actions", "edits", "boxes", "journal", "trend",
                    "recvd");
        std::fflush(stdout);

        SoakOperator soak(frame, prompter, printDialogs, report, runClock, options.seed);
        std::vector<Sample> samples;
        // Resident memory every 5 s: a reading at the minute alone may meet a
        // print or a transfer at its height; the lowest of a minute is what stays.
        long rssLow = kolven::bench::residentKiB();
        long rssHigh = rssLow;
        auto readRss = [&] {
            const long now = kolven::bench::residentKiB();
            rssLow = std::min(rssLow, now);
            rssHigh = std::max(rssHigh, now);
            if (options.verbose)
                std::fprintf(stderr, "%8.1f s  RSS %ld KiB\n", runClock.elapsed() / 1000.0, now);
            return now;
        };
        auto sample = [&] {
            const auto& f = soak.figures();
            const long rss = readRss();
            samples.push_back({runClock.elapsed() / 60000.0, rss, rssLow, rssHigh, kolven::bench::cpuSeconds(),
                               board.cpuMilliseconds() / 1000.0, totalActions(f), f.editsAccepted, prompter.count(),
                               publish ? publish->publisherKiB() : -1, publish ? publish->publisherCpuSeconds() : -1,
                               kolven::bench::journalLines(journalFolder), kolven::gTrendHistory.speed().size(),
                               publish ? publish->samplesReceived() : 0});
            rssLow = rssHigh = rss;
            const Sample& s = samples.back();
            auto share = [&](double now, double before, double wall) {
                char text[16] = "-";
                if (wall > 0 && now >= 0 && before >= 0)
                    std::snprintf(text, sizeof text, "%.1f%%", (now - before) / wall * 100);
                return std::string(text);
            };
            const Sample& p = samples.size() == 1 ? s : samples[samples.size() - 2];
            const double wall = (s.minute - p.minute) * 60;
            std::printf("%6.1f %10ld %8ld %8ld %10ld %7s %7s %7s %7d %7d %6zu %7zu %7zu %6zu\n", s.minute, s.rssKiB,
                        s.rssLowKiB, s.rssHighKiB, s.publisherKiB, share(s.cpuSeconds, p.cpuSeconds, wall).c_str(),
                        share(s.publisherCpuSeconds, p.publisherCpuSeconds, wall).c_str(),
                        share(s.boardCpuSeconds, p.boardCpuSeconds, wall).c_str(), s.actions, s.editsAccepted, s.boxes,
                        s.journalEntries, s.trendPoints, s.samplesReceived);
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
        QTimer rssTimer;
        QObject::connect(&rssTimer, &QTimer::timeout, readRss);
        rssTimer.start(5000);
        // The broker goes away every few minutes for a while, and comes back.
        QTimer brokerOutage;
        bool brokerFailed = false;
        if (publish) {
            QObject::connect(&brokerOutage, &QTimer::timeout, [&] {
                if (runClock.elapsed() + options.brokerDownSeconds * 1000 + 30000 > options.minutes * 60000)
                    return; // the last samples get through before the end
                std::printf("%6.1f broker stopped for %d s\n", runClock.elapsed() / 60000.0, options.brokerDownSeconds);
                std::fflush(stdout);
                publish->stopBroker();
                QTimer::singleShot(options.brokerDownSeconds * 1000, [&] {
                    if (!publish->startBroker())
                        brokerFailed = true;
                    std::printf("%6.1f broker started%s\n", runClock.elapsed() / 60000.0,
                                brokerFailed ? " - FAILED" : "");
                    std::fflush(stdout);
                });
            });
            brokerOutage.start(static_cast<int>(options.brokerEveryMinutes * 60000));
        }
        QTimer::singleShot(static_cast<int>(options.minutes * 60000), &soak, &SoakOperator::stop);
        // A loop of its own: quitting the application's would close the frame window.
        QEventLoop run;
        QObject::connect(&soak, &SoakOperator::stopped, &run, &QEventLoop::quit);
        soak.start(options.intervalMs);
        run.exec();
        minute.stop();
        rssTimer.stop();
        brokerOutage.stop();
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
        if (publish) {
            // The last sample whose kolvenctl was still running.
            auto ran = std::find_if(samples.rbegin(), samples.rend(),
                                    [](const Sample& s) { return s.publisherCpuSeconds >= 0; });
            if (ran != samples.rend() && ran->minute > first.minute)
                std::printf(
                    "CPU of kolvenctl publish over %.0f s: %.2f%% of a core\n", (ran->minute - first.minute) * 60,
                    (ran->publisherCpuSeconds - first.publisherCpuSeconds) / ((ran->minute - first.minute) * 60) * 100);
        }

        // KOLVEN's memory: what stays (the lowest reading of each minute) is checked;
        // the reading at each minute and the highest are shown beside it.
        std::printf("(KOLVEN at each minute:) ");
        memoryFlat("KOLVEN", samples, &Sample::rssKiB, options.marginKiB);
        std::printf("(KOLVEN, the highest of each minute:) ");
        memoryFlat("KOLVEN", samples, &Sample::rssHighKiB, options.marginKiB);
        std::printf("(KOLVEN, the lowest of each minute:) ");
        const bool memoryOk = memoryFlat("KOLVEN", samples, &Sample::rssLowKiB, options.marginKiB);
        const bool publisherMemoryOk =
            !publish || memoryFlat("kolvenctl publish", samples, &Sample::publisherKiB, options.marginKiB);

        // Every accepted entry in the journal too, in the order made.
        const auto journal = kolven::bench::checkJournal(journalFolder, soak.edits());
        std::printf("journal: %zu entries (%zu controller writes, %d damaged lines); accepted entries found written "
                    "in order: %zu of %zu\n",
                    journal.lines, journal.writes, journal.damaged, journal.found, soak.edits().size());
        for (const std::string& m : journal.missing)
            std::printf("NOT IN THE JOURNAL: %s\n", m.c_str());
        const bool journalOk = journal.missing.empty() && journal.damaged == 0;

        const auto [trendGap, trendLines] = trendGaps();
        std::printf("trend: %zu machine-speed values, %zu lines, longest time between two values %.1f s\n",
                    kolven::gTrendHistory.speed().size(), trendLines, trendGap);

        bool publishOk = true;
        if (publish) {
            const auto r = publish->finish(120);
            std::printf("publish: samples taken %lld, received %zu (distinct %zu, duplicates %zu identical, %zu "
                        "differing), out of order %zu, missing %lld, not good %zu; status messages %zu; broker stopped "
                        "%d times; kolvenctl exit status %d\n",
                        r.taken, r.received, r.distinct, r.duplicates, r.differing, r.outOfOrder,
                        r.taken - static_cast<long long>(r.distinct), r.notGood, r.statuses, publish->brokerStops(),
                        r.exitStatus);
            std::printf("publish: the broker received %zu sample messages from kolvenctl (%lld sent again), sent "
                        "%zu to the subscriber (%zu again, flagged DUP)\n",
                        r.sentByPublisher, static_cast<long long>(r.sentByPublisher) - r.taken, r.sentToSubscriber,
                        r.resentToSubscriber);
            for (const std::string& t : r.duplicateTimes)
                std::printf("  received twice: the sample of %s\n", t.c_str());
            std::printf("kolvenctl said:\n%s", r.publisherErrors.c_str());
            publishOk = !brokerFailed && r.exitStatus == 0 && static_cast<long long>(r.distinct) == r.taken &&
                        r.outOfOrder == 0 && r.differing == 0;
        }

        const bool unexpectedBoxes = !prompter.countsByTitle(false).empty();
        const bool ok = memoryOk && publisherMemoryOk && journalOk && publishOk && lost == 0 && f.editsAccepted > 0 &&
                        online && !unexpectedBoxes && f.wrongEntriesNotRefused == 0 && f.focusFailures == 0 &&
                        f.printsMissing == 0 && f.printsWritten > 0 && f.longestModalSeconds < 120;
        std::printf("soak: %s\n", ok ? "passed" : "FAILED");
        status = ok ? 0 : 1;
    }
    kolven::views::setViewPrompter(nullptr);
    return status;
}
