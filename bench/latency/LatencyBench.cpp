// Event-loop latency of the window while the link waits on a silent board.
//
//   latency_bench [--board PATH] [--runner direct|thread] [--retry | --upload | --download]
//
// Starts kolven-board (9600 baud line timing) with a control socket, shows the
// I/O States view on line through the POSIX serial port and lets it read for 2 s.
// Then the board falls silent; the link's box comes 5 s later and is answered
// Cancel (with --retry: Retry once, the board speaks again and the link recovers,
// then Cancel if it comes again). Meanwhile a 10 ms timer records how late each tick
// runs and a key press posted every 50 ms records how long it waits to be handled.
// Printed: the largest and the 99th-percentile lateness of each, before the board
// fell silent and after, and when the box came.
// --upload: after the 2 s the board stays well and the whole data set is uploaded
// through the transfer's progress dialog instead; the second phase is the upload.
// --download: as --upload, but a program of 256 records is downloaded through the
// program's progress window, its confirmation answered Yes.
//
// --runner direct: the view's reads run on the window's thread (no runner, as the
// program did so far); --runner thread: on a ThreadLinkRunner, boxes shown through
// a QueuedPrompter on the window's thread.

#include "base/ProgramFolder.h"
#include "base/UniqueFd.h"
#include "bench/common/ServerProcess.h"
#include "link/HexRecord.h"
#include "link/PosixSerialPort.h"
#include "link/QueuedPrompter.h"
#include "link/RSComm.h"
#include "link/ThreadLinkRunner.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/LinkJobs.h"
#include "shell/frame/QtCompletionQueue.h"
#include "shell/frame/frmDownloadProg.h"
#include "shell/frame/frmProcessing.h"
#include "views/frmDisplayIO.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using kolven::bench::ServerProcess;

// One line to the board's control socket, its one-line answer back.
std::string control(const std::string& socketPath, const std::string& command)
{
    const kolven::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    const int fd = socket.get();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string line = command + "\n";
        if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
            char c = 0;
            while (::read(fd, &c, 1) == 1 && c != '\n')
                answer += c;
        }
    }
    return answer;
}

// Answers the link's boxes and notes when they came.
class BenchPrompter final : public kolven::Prompter {
public:
    explicit BenchPrompter(std::function<kolven::Answer()> answer) : m_answer(std::move(answer)) {}
    kolven::Answer ask(const std::string& title, const std::string&, kolven::Buttons buttons, kolven::Icon) override
    {
        boxes.push_back({title, clock.nsecsElapsed() / 1e9});
        if (buttons == kolven::Buttons::YesNo || buttons == kolven::Buttons::YesNoCancel)
            return kolven::Answer::Yes; // the download's confirmation
        return m_answer();
    }
    struct Box {
        std::string title;
        double at;
    };
    std::vector<Box> boxes;
    QElapsedTimer clock;

private:
    std::function<kolven::Answer()> m_answer;
};

// A program of `records` records of 16 bytes at 0x4000 in `folder`; returns its qpx file.
std::string writeProgram(const std::string& folder, int records)
{
    std::ofstream(folder + "/BENCH.qpx", std::ios::binary) << "D,benchmark\r\n";
    std::ofstream(folder + "/BENCH.rev", std::ios::binary) << "BENCH0015>01\r\n";
    std::ofstream hex(folder + "/BENCH.hex", std::ios::binary);
    std::vector<std::uint8_t> data(16);
    for (int r = 0; r < records; ++r) {
        for (int i = 0; i < 16; ++i)
            data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(r * 31 + i * 7);
        hex << kolven::hexDataRecord(static_cast<std::uint16_t>(0x4000 + 16 * r), data) << "\r\n";
    }
    hex << kolven::kHexEndRecord << "\r\n";
    return folder + "/BENCH.qpx";
}

// Lateness samples of one phase, in milliseconds.
struct Samples {
    std::vector<double> timer;
    std::vector<double> key;
};

double largest(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double percentile99(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(0.99 * static_cast<double>(v.size() - 1))];
}

// Records how long each posted key press waited before the field saw it.
class KeyProbe final : public QLineEdit {
public:
    std::vector<double>* sink = nullptr;
    QElapsedTimer* clock = nullptr;
    double postedAt = -1;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (sink && postedAt >= 0)
            sink->push_back(clock->nsecsElapsed() / 1e6 - postedAt);
        postedAt = -1;
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::string boardProgram;
    std::string runnerKind = "direct";
    bool retry = false;
    bool upload = false;
    bool download = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--board" && i + 1 < argc)
            boardProgram = argv[++i];
        else if (arg == "--runner" && i + 1 < argc)
            runnerKind = argv[++i];
        else if (arg == "--retry")
            retry = true;
        else if (arg == "--upload")
            upload = true;
        else if (arg == "--download")
            download = true;
        else {
            std::fprintf(
                stderr,
                "usage: latency_bench [--board PATH] [--runner direct|thread] [--retry | --upload | --download]\n");
            return 2;
        }
    }
    if (boardProgram.empty()) {
        std::string self = argv[0];
        const auto slash = self.rfind('/');
        boardProgram = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/kolven-board";
    }
    QTemporaryDir folder;
    const std::string socketPath = folder.path().toStdString() + "/control.sock";
    ServerProcess board(boardProgram, {"--baud", "9600", "--control", socketPath});
    kolven::setProgramFolder(folder.path().toStdString());

    int retries = retry ? 1 : 0;
    BenchPrompter hostPrompter([&] {
        if (retries > 0) {
            --retries;
            control(socketPath, "fault none");
            return kolven::Answer::Retry;
        }
        return kolven::Answer::Cancel;
    });
    hostPrompter.clock.start();
    QtCompletionQueue completions(&app);
    QThread* uiThread = app.thread();
    kolven::QueuedPrompter queuedPrompter(hostPrompter, completions,
                                          [uiThread] { return QThread::currentThread() == uiThread; });
    const bool threaded = runnerKind == "thread";
    kolven::SystemClock clock;
    kolven::PosixSerialPort port;
    port.setDevicePath(board.path());
    RSComm link(threaded ? static_cast<kolven::Prompter&>(queuedPrompter) : hostPrompter, clock);
    InitializeDataSets();
    gNumSpindles = 24;
    gRSComm = &link;
    gCommObj = &port;
    link.OpenRSComm(port);
    if (!link.OnlineMode) {
        std::fprintf(stderr, "the board did not answer on %s\n", board.path().c_str());
        return 1;
    }
    if (download) {
        link.DownloadFile(writeProgram(folder.path().toStdString(), 256));
        if (!link.ValidProgram()) {
            std::fprintf(stderr, "the benchmark's program was not taken\n");
            return 1;
        }
    }
    std::unique_ptr<kolven::ThreadLinkRunner> runner;
    if (threaded) {
        runner = std::make_unique<kolven::ThreadLinkRunner>(link, completions);
        kolven::setLinkRunner(runner.get());
    }

    auto view = std::make_unique<kolven::views::frmDisplayIO>();
    view->resize(900, 600);
    view->show();
    KeyProbe probe;
    probe.show();

    Samples before;
    Samples after;
    Samples* phase = &before;
    QElapsedTimer wall;
    wall.start();
    probe.clock = &wall;

    constexpr int kTickMs = 10;
    double nextTick = kTickMs;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = wall.nsecsElapsed() / 1e6;
        phase->timer.push_back(std::max(0.0, now - nextTick));
        nextTick = now + kTickMs;
    });
    ticker.start();
    QTimer keys;
    keys.setInterval(50);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (probe.postedAt >= 0)
            return; // the last one is still waiting
        probe.sink = phase == &before ? &before.key : &after.key;
        probe.postedAt = wall.nsecsElapsed() / 1e6;
        QApplication::postEvent(&probe, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    });
    keys.start();

    double silentAt = 0;
    QEventLoop loop;
    std::unique_ptr<frmProcessing> processing;
    std::unique_ptr<frmDownloadProg> programWindow;
    double transferSeconds = 0;
    const auto transferDone = [&] {
        transferSeconds = hostPrompter.clock.nsecsElapsed() / 1e9 - silentAt;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
    };
    QTimer::singleShot(2000, [&] {
        phase = &after;
        silentAt = hostPrompter.clock.nsecsElapsed() / 1e9;
        if (download) {
            // As the Download Program command runs it: the program's progress window, modal.
            programWindow = std::make_unique<frmDownloadProg>(link, clock);
            programWindow->setCompletionBox(false);
            QObject::connect(programWindow.get(), &QDialog::finished, transferDone);
            programWindow->open();
            return;
        }
        if (!upload) {
            control(socketPath, "fault silent");
            return;
        }
        // As the Upload command runs it: a modal progress dialog moving one element per step.
        processing = std::make_unique<frmProcessing>(link, link.engine().prompter(), gDataSet, kolven::kUploadAll);
        QObject::connect(processing.get(), &QDialog::finished, transferDone);
        processing->open();
    });
    if (!upload && !download)
        QTimer::singleShot(retry ? 12000 : 9000, &loop, &QEventLoop::quit);
    loop.exec();
    ticker.stop();
    keys.stop();

    view.reset();
    const bool uploaded = processing && processing->transfer().result() == kolven::ProcessDataSet::Result::Completed;
    processing.reset();
    const bool downloaded = programWindow && programWindow->downloadCompleted();
    programWindow.reset();
    kolven::setLinkRunner(nullptr);
    queuedPrompter.shutDown();
    runner.reset();
    link.CloseRSComm();
    gRSComm = nullptr;
    gCommObj = nullptr;

    std::printf("runner %s%s, 9600 baud line timing\n", runnerKind.c_str(),
                retry      ? ", Retry once"
                : upload   ? ", data-set upload"
                : download ? ", program download"
                           : "");
    std::printf("%-30s %12s %12s %12s %12s\n", "phase", "timer max", "timer p99", "key max", "key p99");
    auto row = [](const char* name, const Samples& s) {
        std::printf("%-30s %9.1f ms %9.1f ms %9.1f ms %9.1f ms\n", name, largest(s.timer), percentile99(s.timer),
                    largest(s.key), percentile99(s.key));
    };
    row("board answering", before);
    row(retry      ? "silent, Retry, recovery"
        : upload   ? "data-set upload"
        : download ? "program download"
                   : "board silent",
        after);
    if (upload)
        std::printf("upload %s in %.3f s (%d elements)\n", uploaded ? "completed" : "NOT completed", transferSeconds,
                    gMaxDataIndex + 1);
    if (download)
        std::printf("download %s in %.3f s (256 records)\n", downloaded ? "completed" : "NOT completed",
                    transferSeconds);
    for (const auto& box : hostPrompter.boxes)
        std::printf("box \"%s\" %.3f s after the board fell silent\n", box.title.c_str(), box.at - silentAt);
    std::printf("OnlineMode %s, CommError %s\n", link.OnlineMode ? "True" : "False", link.CommError ? "True" : "False");
    return 0;
}
