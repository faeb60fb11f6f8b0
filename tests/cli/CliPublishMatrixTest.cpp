#include "CliTestSupport.h"
#include "PausedBoard.h"
#include "SmallDisk.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/MosquittoProcess.h"

#include <csignal>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <pwd.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace kolven::test {
namespace {

// kolvenctl publish against kolven-board over a pty and a mosquitto of the test's
// own, with the board, the cable, the broker, the spool's disk or kolvenctl itself
// failing on the way. Each row is a script of steps and says what must come of it:
// the last run's exit status, the lines on standard error (some exactly once), the
// samples at the subscriber (each "+" with the board's values or "-" a comm fault,
// none twice, in order, none missing but where the row allows it), what the spool
// folder holds at the end, the board's 64 KiB untouched (publish only reads), and
// the whole row's wall time.

enum class Broker { Open, WithPasswords };
enum class Spool { None, Folder, FullDisk, FullDiskBarOneBlock, ReadOnlyFolder };
enum class SpoolAtEnd { Any, Empty };

struct PublishRow {
    const char* name;
    Broker broker;
    Spool spool;
    std::vector<std::string> args; // after publish's own --broker, --line and --tags
    // Steps, in turn:
    //   "broker up" / "broker down", "board CMD" (a control command), "unlink" (the --device link goes),
    //   "samples N" (the subscriber has N samples in all), "caught up" (it has a sample taken after this
    //   step began), "stderr TEXT" (the runs so far said it), "sleep MS", "kill" (SIGKILL), "term"
    //   (SIGTERM), "wait" (the run ends by itself), "start" (kolvenctl again, the same arguments but
    //   those after "start"), "disk free", "password NEW" (the broker's password for line7 changes).
    std::vector<std::string> steps;
    int status; // of the last run
    std::vector<std::string> messages;
    std::vector<std::string> once; // said exactly once over all runs
    std::vector<std::string> never;
    std::string samples; // regular expression over the samples in the order they came
    int missingAtMost;   // samples (of 0.1 s) that may be missing at the end of a run
    SpoolAtEnd spoolAtEnd;
    int seconds;
    // Samples that may come twice, the second time as the first: those under way when
    // the broker went away, taken by it but their acknowledgement lost with the connection.
    int repeatsAtMost = 0;
    int gapMs = 1000; // between two samples of a run, at most
};

std::ostream& operator<<(std::ostream& os, const PublishRow& row)
{
    return os << row.name;
}

const std::string kTags = "speed W1092\ntotal D1100\n";
const std::string kGood = R"("values":{"speed":600,"total":123456},"quality":"good")";
const std::string kFaulted = R"("values":{"speed":null,"total":null},"quality":"comm-fault")";
const std::string kPassword = "right-one";

struct Sample {
    std::string time;
    long long ms = 0; // the time as milliseconds since 1970
    std::string payload;
};

long long millisecondsOf(const std::string& time)
{
    std::tm tm{};
    int ms = 0;
    int offsetHours = 0;
    int offsetMinutes = 0;
    char sign = '+';
    if (std::sscanf(time.c_str(), "%d-%d-%dT%d:%d:%d.%d%c%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &ms, &sign, &offsetHours, &offsetMinutes) != 10)
        return -1;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    const long long offset = (offsetHours * 60 + offsetMinutes) * 60 * (sign == '-' ? -1 : 1);
    return (static_cast<long long>(::timegm(&tm)) - offset) * 1000 + ms;
}

// The subscriber's messages, read as they come by a thread of its own.
class Collector {
public:
    explicit Collector(MqttSubscriber& subscriber)
        : m_thread([this, &subscriber] {
              while (!m_stop) {
                  auto line = subscriber.next(1);
                  if (!line)
                      continue;
                  std::lock_guard lock(m_mutex);
                  m_lines.push_back(*line);
              }
          })
    {
    }
    ~Collector()
    {
        m_stop = true;
        m_thread.join();
    }

    std::vector<std::string> lines(const std::string& topic)
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> out;
        for (const auto& line : m_lines)
            if (line.rfind(topic + " ", 0) == 0)
                out.push_back(line.substr(topic.size() + 1));
        return out;
    }

    std::vector<Sample> samples()
    {
        static const std::regex time(R"re(^\{"time":"([^"]+)")re");
        std::vector<Sample> out;
        for (auto& payload : lines("kolven/l7/sample")) {
            std::smatch m;
            Sample s;
            if (std::regex_search(payload, m, time)) {
                s.time = m[1].str();
                s.ms = millisecondsOf(s.time);
            }
            s.payload = std::move(payload);
            out.push_back(std::move(s));
        }
        return out;
    }

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::thread m_thread;
};

bool eventually(const std::function<bool()>& done, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class PublishMatrix : public ::testing::TestWithParam<PublishRow> {
protected:
    void TearDown() override
    {
        if (m_pid > 0)
            child::kill(m_pid);
    }

    void start(const PublishRow& row, const std::vector<std::string>& extra)
    {
        std::vector<std::string> all = {"--folder",
                                        folder.path(),
                                        "--device",
                                        device(row),
                                        "publish",
                                        "--broker",
                                        broker->url(),
                                        "--line",
                                        "l7",
                                        "--tags",
                                        folder.file("tags.txt")};
        if (!spoolFolder.empty())
            all.insert(all.end(), {"--spool", spoolFolder});
        if (row.broker == Broker::WithPasswords)
            all.insert(all.end(), {"--username", "line7", "--password-file", folder.file("password")});
        all.insert(all.end(), row.args.begin(), row.args.end());
        all.insert(all.end(), extra.begin(), extra.end());
        std::string program = KOLVENCTL_PROGRAM;
        if (row.spool == Spool::ReadOnlyFolder) {
            all.insert(all.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", program});
            program = "/usr/bin/setpriv";
        }
        ++m_runs;
        int error = 0;
        m_pid = child::spawn(program, all, -1, -1, stderrFile(m_runs), error);
        ASSERT_GT(m_pid, 0) << error;
    }

    // nobody cannot pass through the board's own folder to its link.
    std::string device(const PublishRow& row)
    {
        return row.spool == Spool::ReadOnlyFolder ? board.process.device() : board.process.linkPath();
    }

    std::string stderrFile(int run) const { return folder.file("stderr-" + std::to_string(run) + ".txt"); }

    std::string allStderr() const
    {
        std::string text;
        for (int run = 1; run <= m_runs; ++run)
            text += readFile(stderrFile(run));
        return text;
    }

    int exitStatus(int seconds)
    {
        auto status = child::waitFor(m_pid, child::Clock::now() + std::chrono::seconds(seconds));
        m_pid = -1;
        if (!status)
            return -1;
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }

    PausedBoard board;
    TempFolder folder;
    std::unique_ptr<MosquittoProcess> broker;
    std::string spoolFolder;
    pid_t m_pid = -1;
    int m_runs = 0;
};

TEST_P(PublishMatrix, EndsAsTheRowSays)
{
    const PublishRow& row = GetParam();
    const bool needsRoot =
        row.spool == Spool::FullDisk || row.spool == Spool::FullDiskBarOneBlock || row.spool == Spool::ReadOnlyFolder;
    if (needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root: a tmpfs of its own, or nobody to run kolvenctl as";
    std::unique_ptr<SmallDisk> disk;
    if (row.spool == Spool::FullDisk || row.spool == Spool::FullDiskBarOneBlock) {
        disk = std::make_unique<SmallDisk>(256 * 1024);
        if (!disk->mounted())
            GTEST_SKIP() << disk->why();
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (row.spool == Spool::ReadOnlyFolder && (!nobody || ::access("/usr/bin/setpriv", X_OK) != 0))
        GTEST_SKIP() << "nobody and setpriv (util-linux) are needed to run kolvenctl as another user";

    ASSERT_TRUE(board.ready()) << board.process.errors();
    writeFile(folder.file("tags.txt"), kTags);
    writeFile(folder.file("password"), kPassword + "\n");
    if (row.broker == Broker::WithPasswords)
        broker = std::make_unique<MosquittoProcess>(
            std::vector<std::pair<std::string, std::string>>{{"line7", kPassword}, {"checker", "checker"}});
    else
        broker = std::make_unique<MosquittoProcess>();
    switch (row.spool) {
    case Spool::None:
        break;
    case Spool::Folder:
        spoolFolder = folder.file("spool");
        break;
    case Spool::FullDisk:
    case Spool::FullDiskBarOneBlock:
        spoolFolder = disk->file("spool");
        std::filesystem::create_directories(spoolFolder);
        disk->fill();
        if (row.spool == Spool::FullDiskBarOneBlock)
            std::filesystem::resize_file(disk->file(".filler"),
                                         std::filesystem::file_size(disk->file(".filler")) - 4096);
        break;
    case Spool::ReadOnlyFolder:
        spoolFolder = folder.file("spool");
        std::filesystem::create_directories(spoolFolder);
        ASSERT_EQ(::chmod(spoolFolder.c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        for (const auto& file : {"tags.txt", "password"})
            ASSERT_EQ(::chown(folder.file(file).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chown(board.process.device().c_str(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
        break;
    }
    const auto before = board.memory();
    std::unique_ptr<MqttSubscriber> subscriber;
    std::unique_ptr<Collector> collector;
    const auto subscribe = [&] {
        subscriber = row.broker == Broker::WithPasswords
                         ? std::make_unique<MqttSubscriber>(broker->port(), "kolven/#", "checker", "checker", "checker")
                         : std::make_unique<MqttSubscriber>(broker->port(), "kolven/#", "checker");
        collector = std::make_unique<Collector>(*subscriber);
        return broker->logs("Received SUBSCRIBE from checker", 10);
    };

    const auto begun = std::chrono::steady_clock::now();
    int status = -1;
    const auto wallNow = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    std::vector<long long> runStarts; // wall-clock milliseconds
    std::vector<long long> runEnds;
    std::vector<std::string> extra;
    for (const auto& step : row.steps) {
        SCOPED_TRACE(step);
        const auto word = step.substr(0, step.find(' '));
        const std::string rest = step.find(' ') == std::string::npos ? "" : step.substr(step.find(' ') + 1);
        const auto samples = [&] { return collector ? collector->samples() : std::vector<Sample>{}; };
        if (step == "broker up") {
            ASSERT_TRUE(broker->start()) << broker->log();
            if (!subscriber) {
                ASSERT_TRUE(subscribe()) << broker->log();
            }
        } else if (step == "broker down") {
            broker->stop();
        } else if (word == "board") {
            EXPECT_EQ(board.process.control(rest).substr(0, 2), "ok");
        } else if (step == "unlink") {
            std::filesystem::remove(board.process.linkPath());
        } else if (word == "samples") {
            const auto n = static_cast<std::size_t>(std::stoi(rest));
            ASSERT_TRUE(eventually([&] { return samples().size() >= n; }, 60)) << allStderr();
        } else if (step == "caught up") {
            const long long now = wallNow();
            ASSERT_TRUE(eventually(
                [&] {
                    const auto s = samples();
                    return !s.empty() && s.back().ms > now;
                },
                60))
                << allStderr();
        } else if (word == "stderr") {
            ASSERT_TRUE(eventually([&] { return allStderr().find(rest) != std::string::npos; }, 60)) << allStderr();
        } else if (word == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(rest)));
        } else if (step == "kill") {
            ::kill(m_pid, SIGKILL);
            runEnds.push_back(wallNow());
            status = exitStatus(10);
        } else if (step == "term") {
            ::kill(m_pid, SIGTERM);
            runEnds.push_back(wallNow());
            status = exitStatus(20);
        } else if (step == "wait") {
            status = exitStatus(row.seconds);
            runEnds.push_back(wallNow());
        } else if (word == "start") {
            std::istringstream words(rest);
            extra.clear();
            for (std::string w; words >> w;)
                extra.push_back(w);
            runStarts.push_back(wallNow());
            start(row, extra);
        } else if (step == "disk free") {
            disk->leave();
        } else if (word == "password") {
            broker->setPassword("line7", rest);
        } else {
            FAIL() << "no such step";
        }
    }
    const auto took = std::chrono::steady_clock::now() - begun;
    const std::string err = allStderr();
    SCOPED_TRACE(err);

    EXPECT_EQ(status, row.status);
    EXPECT_LE(took, std::chrono::seconds(row.seconds));
    for (const auto& message : row.messages)
        EXPECT_NE(err.find(message), std::string::npos) << "missing: " << message;
    for (const auto& message : row.once)
        EXPECT_EQ(count(err, message), 1) << "not once: " << message;
    for (const auto& message : row.never)
        EXPECT_EQ(err.find(message), std::string::npos) << "said: " << message;
    EXPECT_EQ(err.find(kPassword), std::string::npos);

    // What has yet to come, comes within a second; nothing comes twice.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<Sample> samples;
    std::string pattern;
    std::map<std::string, std::string> byTime;
    int repeats = 0;
    for (const auto& s : collector ? collector->samples() : std::vector<Sample>{}) {
        const auto [seen, first] = byTime.emplace(s.time, s.payload);
        if (!first) {
            EXPECT_EQ(s.payload, seen->second) << "two samples with one time";
            ++repeats;
            continue;
        }
        pattern += s.payload.find(kGood) != std::string::npos      ? "+"
                   : s.payload.find(kFaulted) != std::string::npos ? "-"
                                                                   : "?";
        if (!samples.empty()) {
            EXPECT_LT(samples.back().ms, s.ms) << "out of order: " << s.payload;
        }
        samples.push_back(s);
    }
    EXPECT_LE(repeats, row.repeatsAtMost) << "sent twice";
    EXPECT_TRUE(std::regex_match(pattern, std::regex(row.samples))) << pattern;
    // None missing: the samples of a run follow each other at most gapMs apart (a
    // sample of a silent board takes the link's time-outs), and the last of each run
    // is at most `missingAtMost` samples before its end.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const bool acrossARun = std::any_of(runStarts.begin(), runStarts.end(),
                                            [&](long long at) { return samples[i - 1].ms < at && samples[i].ms > at; });
        if (!acrossARun) {
            EXPECT_LE(samples[i].ms - samples[i - 1].ms, row.gapMs) << "missing before " << samples[i].payload;
        }
    }
    for (std::size_t run = 0; run < runEnds.size() && run < runStarts.size(); ++run) {
        std::optional<long long> last;
        for (const auto& s : samples)
            if (s.ms > runStarts[run] && s.ms < runEnds[run])
                last = s.ms;
        if (last) {
            EXPECT_LE(runEnds[run] - *last, row.missingAtMost * 100 + 1000) << "lost at the end of run " << run + 1;
        }
    }
    if (row.spoolAtEnd == SpoolAtEnd::Empty && !spoolFolder.empty()) {
        EXPECT_TRUE(readFile(spoolFolder + "/samples.jsonl").empty()) << readFile(spoolFolder + "/samples.jsonl");
    }
    if (disk)
        disk->leave();
    EXPECT_EQ(board.memory(), before) << "publish only reads";
}

const std::string kAway = "samples are kept until it answers";
const std::string kBack = "answers again";
const std::string kBoardAway = "kolvenctl: the board does not answer; trying again at every sample";
const std::string kBoardBack = "kolvenctl: the board answers again";
const std::string kStays = "stay in the spool for the next run";

// Every run samples at 0.1 s; "samples", "caught up" and "stderr" wait 60 s at most.
const std::vector<std::string> kFast = {"--interval", "0.1"};

const PublishRow kRows[] = {
    {"BoardSilent",
     Broker::Open,
     Spool::None,
     kFast,
     {"broker up", "start --count 30", "samples 5", "board fault silent", "stderr " + kBoardAway, "sleep 500",
      "board fault none", "wait"},
     0,
     {kBoardAway, kBoardBack},
     {kBoardAway, kBoardBack},
     {},
     R"(\+{5,}-+\++)",
     0,
     SpoolAtEnd::Any,
     30,
     0,
     10000},
    // A pulled cable leaves no device behind: the link goes with it, so that no run opens
    // a pseudo-terminal another program was given the old device's name for meanwhile.
    {"CablePulled",
     Broker::Open,
     Spool::None,
     kFast,
     {"broker up", "start --count 30", "samples 5", "board unplug", "unlink", "stderr " + kBoardAway, "sleep 500",
      "board replug", "wait"},
     0,
     {kBoardAway, kBoardBack},
     {kBoardAway, kBoardBack},
     {},
     R"(\+{5,}-+\++)",
     0,
     SpoolAtEnd::Any,
     20,
     0,
     10000},
    {"CablePulledForGood",
     Broker::Open,
     Spool::None,
     kFast,
     {"broker up", "start --count 20", "samples 5", "board unplug", "unlink", "wait"},
     1,
     {kBoardAway},
     {kBoardAway},
     {kBoardBack},
     R"(\+{5,}-+)",
     0,
     SpoolAtEnd::Any,
     15},
    // The broker's long absence: the samples go to the spool and come in order once it answers.
    {"BrokerGone60s",
     Broker::Open,
     Spool::Folder,
     {"--interval", "0.5"},
     {"broker up", "start", "samples 4", "broker down", "stderr went away", "sleep 60000", "broker up",
      "stderr " + kBack, "caught up", "term"},
     128 + SIGTERM,
     {"went away; " + kAway, kBack},
     {kBack},
     {kStays},
     R"(\+{120,})",
     0,
     SpoolAtEnd::Empty,
     60 + 30 + 15,
     3},
    {"BrokerRefusesTheLogin",
     Broker::WithPasswords,
     Spool::Folder,
     kFast,
     {"broker up", "password another-one", "broker down", "broker up", "start", "wait"},
     4,
     {"not authorised"},
     {"not authorised"},
     {kStays},
     "",
     0,
     SpoolAtEnd::Empty,
     10},
    // Refused after a restart: what was taken stays in the spool, and a run with the new
    // password sends it first.
    {"LoginRefusedAfterARestart",
     Broker::WithPasswords,
     Spool::Folder,
     kFast,
     {"broker up", "start", "samples 5", "broker down", "stderr went away", "sleep 1500", "password another-one",
      "broker up", "wait", "password right-one", "broker down", "broker up", "start --count 3", "wait"},
     0,
     {"not authorised", kStays},
     {"not authorised", kStays},
     {},
     R"(\+{15,})",
     0,
     SpoolAtEnd::Empty,
     20,
     3},
    // The spool's disk is full: the user is told once, the samples wait in memory and
    // come in order once the broker answers.
    {"SpoolDiskFull",
     Broker::Open,
     Spool::FullDisk,
     kFast,
     {"start", "stderr spool:", "sleep 3000", "broker up", "caught up", "term"},
     128 + SIGTERM,
     {kAway, kBack, "No space left on device"},
     {"kolvenctl: spool:"},
     {kStays},
     R"(\+{30,})",
     0,
     SpoolAtEnd::Empty,
     20},
    // Full in the middle of a batch, then room again, then a stop while the broker is
    // away: what the spool holds is whole, and the next run sends all of it.
    {"SpoolDiskFullThenFreed",
     Broker::Open,
     Spool::FullDiskBarOneBlock,
     kFast,
     {"start", "stderr spool:", "sleep 1500", "disk free", "sleep 2000", "term", "broker up", "start --count 2",
      "wait"},
     0,
     {kAway, kStays},
     {"kolvenctl: spool:", kStays},
     {},
     R"(\+{50,})",
     0,
     SpoolAtEnd::Empty,
     20},
    // A spool folder that is not kolvenctl's: told once, nothing claimed to be kept.
    {"SpoolFolderReadOnly",
     Broker::Open,
     Spool::ReadOnlyFolder,
     kFast,
     {"start", "stderr spool:", "sleep 1500", "broker up", "caught up", "broker down", "stderr went away", "sleep 1500",
      "term"},
     128 + SIGTERM,
     {"Permission denied", "cannot be kept"},
     {"kolvenctl: spool:"},
     {kStays},
     R"(\+{15,})",
     30,
     SpoolAtEnd::Any,
     20,
     3},
    // Killed while the broker is away: at most the batch not yet synced (10 samples) is
    // lost; the next run sends the spool first, nothing twice.
    {"KilledWhileTheBrokerIsAway",
     Broker::Open,
     Spool::Folder,
     kFast,
     {"start", "stderr " + kAway, "sleep 2500", "kill", "broker up", "start --count 3", "wait"},
     0,
     {kAway},
     {},
     {},
     R"(\++)",
     10,
     SpoolAtEnd::Empty,
     15},
    // Killed after it sent what an earlier run spooled: the next run sends none of it again.
    {"KilledAfterSendingTheSpool",
     Broker::Open,
     Spool::Folder,
     kFast,
     {"start", "stderr " + kAway, "sleep 2000", "term", "broker up", "start", "caught up", "sleep 300", "kill",
      "start --count 3", "wait"},
     0,
     {kAway, kStays},
     {},
     {},
     R"(\+{20,})",
     1,
     SpoolAtEnd::Empty,
     15},
};

INSTANTIATE_TEST_SUITE_P(Rows, PublishMatrix, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kolven::test
