/*
 * Checks kolvenctl's repeated sampling and its JSON output at three levels. WatchInProcess calls
 * the command code directly with a simulated board and a fake clock, so intervals can be compared
 * to the millisecond and outages cost no real waiting. The CliOutputFormat and WatchUsage tests
 * call the formatting and parsing functions alone, without a board. WatchOverPty runs the real
 * program against a board process and reads its lines through a pipe as they come. The small JSON
 * and CSV readers at the top turn output lines back into values for these tests.
 */
#include "CliTestSupport.h"

#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/OutputFormat.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <streambuf>
#include <sys/wait.h>
#include <unistd.h>

namespace kolven::test {
namespace {

// The members of a JSON object of strings, whole numbers, true, false and null as
// written on one line, or nothing when the line is no such object. Numbers and
// the words are kept as their text, strings unescaped.
std::optional<std::map<std::string, std::string>> flatJsonObject(const std::string& line)
{
    // One cursor is shared by the helpers below: each starts at it and leaves it just after what
    // it has read. A failure returns at once, so the cursor need not be put back.
    std::size_t at = 0;
    auto skip = [&] {
        while (at < line.size() && line[at] == ' ')
            ++at;
    };
    // Expects the cursor on the opening quote and leaves it after the closing one. Anything else
    // at the cursor, or a line that ends inside the string, gives nothing.
    auto string = [&]() -> std::optional<std::string> {
        if (at >= line.size() || line[at] != '"')
            return std::nullopt;
        std::string out;
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            // JSON does not allow raw control characters in a string, so an unescaped tab or line
            // break makes the whole line invalid.
            if (static_cast<unsigned char>(line[at]) < 0x20)
                return std::nullopt;
            if (line[at] == '\\') {
                if (++at >= line.size())
                    return std::nullopt;
                const char c = line[at];
                out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
                if (c != '"' && c != '\\' && c != 'n' && c != 'r' && c != 't' && c != '/')
                    return std::nullopt;
                continue;
            }
            out += line[at];
        }
        if (at >= line.size())
            return std::nullopt;
        ++at;
        return out;
    };
    std::map<std::string, std::string> members;
    skip();
    if (at >= line.size() || line[at++] != '{')
        return std::nullopt;
    skip();
    while (at < line.size() && line[at] != '}') {
        // A comma is required before every member but the first. A comma right before the closing
        // brace fails too, because a key must follow it.
        if (!members.empty()) {
            if (line[at++] != ',')
                return std::nullopt;
            skip();
        }
        auto key = string();
        skip();
        // A repeated key is refused; a map would otherwise hide it by keeping just one value.
        if (!key || members.count(*key) || at >= line.size() || line[at++] != ':')
            return std::nullopt;
        skip();
        std::string value;
        // The cursor is at most line.size() here, which compare needs, as it throws for a start
        // beyond the end. At the very end none of the branches matches and the line is rejected as
        // having no value.
        if (line.compare(at, 4, "null") == 0 || line.compare(at, 4, "true") == 0) {
            value = line.substr(at, 4);
            at += 4;
        } else if (line.compare(at, 5, "false") == 0) {
            value = "false";
            at += 5;
        } else if (at < line.size() && line[at] == '"') {
            auto s = string();
            if (!s)
                return std::nullopt;
            value = *s;
        } else {
            // Only unsigned whole numbers pass. "-5" yields no digits and fails at once; "1.5"
            // yields 1, and the point then fails where a comma or brace is due.
            while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
                value += line[at++];
            if (value.empty())
                return std::nullopt;
        }
        // Words and strings end up alike: null and "null" both give the text null, so a test that
        // must tell them apart has to compare the line itself.
        members[*key] = value;
        skip();
    }
    // The closing brace must be the last character; even a blank after it makes the line invalid.
    if (at >= line.size() || line[at] != '}' || at + 1 != line.size())
        return std::nullopt;
    return members;
}

const std::regex kIsoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");

// Splits a CSV line into its fields.
std::vector<std::string> fields(const std::string& line)
{
    // Starts with one field, so there is always one more field than commas: "t,," gives the time
    // and two empty values, the form of a sample without answers. Quotes have no special meaning.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// A stream that hands each line to a callback as it is written, then keeps it.
class LineSpy : public std::streambuf {
public:
    std::function<void(const std::string&)> onLine;
    std::vector<std::string> lines;

protected:
    // No buffer is ever set up, so the stream passes each character through here and a line is
    // reported at the moment its line break is written. Text without a final line break stays in
    // m_current and does not appear in `lines`.
    int overflow(int c) override
    {
        if (c == '\n') {
            lines.push_back(m_current);
            m_current.clear();
            // The line is stored before the callback runs, so a callback can take its number as
            // lines.size() - 1.
            if (onLine)
                onLine(lines.back());
        } else if (c != traits_type::eof()) {
            m_current += static_cast<char>(c);
        }
        return c;
    }

private:
    std::string m_current;
};

// kolvenctl watch in this process against the in-process board on the fake
// clock: its schedule in test time, and faults without real waiting.
class WatchInProcess : public ::testing::Test {
protected:
    int watch(std::vector<std::string> args)
    {
        args.insert(args.begin(), "watch");
        return run(std::move(args));
    }

    // Parses the arguments as the program would, then runs the command with the rig's port and
    // clock in the context. Lines, times and error text pile up over several calls in one test.
    // Arguments that do not parse fail the test and give -1.
    int run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--folder", rig.folder.path()});
        std::string error;
        auto options = cli::parseArguments(args, error);
        if (!options) {
            ADD_FAILURE() << error;
            return -1;
        }
        spy.onLine = [this](const std::string& line) {
            // The time is noted before the test's own hook runs, so nothing the hook does can move
            // it.
            times.push_back(rig.clock.now());
            if (onLine)
                onLine(spy.lines.size() - 1, line);
        };
        std::ostream out(&spy);
        const cli::CliContext context{rig.port, rig.clock};
        return cli::runCommand(*options, out, err, context);
    }

    // Milliseconds of test time between line `i` and the line before.
    long long gapMs(std::size_t i) const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(times[i] - times[i - 1]).count();
    }

    LinkRig rig;
    // Declared after `rig`, whose link and port it is given: members are built in this order and
    // destroyed in reverse.
    ModuleState state{rig.link, rig.port};
    LineSpy spy;
    std::ostringstream err;
    std::vector<TimePoint> times;                                // test time of each line
    std::function<void(std::size_t, const std::string&)> onLine; // after line n (the header is 0)
};

TEST_F(WatchInProcess, SamplesInOrderOnTheInterval)
{
    rig.memory.setWord(112, 1150);
    rig.memory.setDword(1104, 42);
    ASSERT_EQ(watch({"W112", "D1104", "B120.3", "--interval", "0.5", "--count", "4"}), 0) << err.str();
    // Four samples and the header.
    ASSERT_EQ(spy.lines.size(), 5u);
    EXPECT_EQ(spy.lines[0], "time,W112,D1104,B120.3");
    for (std::size_t i = 1; i < spy.lines.size(); ++i) {
        const auto f = fields(spy.lines[i]);
        ASSERT_EQ(f.size(), 4u) << spy.lines[i];
        EXPECT_TRUE(std::regex_match(f[0], kIsoTime)) << f[0];
        EXPECT_EQ(f[1], "1150");
        EXPECT_EQ(f[2], "42");
        EXPECT_EQ(f[3], "0");
    }
    for (std::size_t i = 2; i < times.size(); ++i)
        EXPECT_EQ(gapMs(i), 500) << "line " << i;
    EXPECT_EQ(err.str(), "");
}

// A sample that takes longer than the interval is followed by the next at once, never overlapped.
TEST_F(WatchInProcess, ALateSampleStartsTheNextAtOnce)
{
    // Each reply 20 ms late: a sample of three words costs 3 x 4 exchanges.
    rig.protocol.faults().replyDelayMs = 20;
    ASSERT_EQ(watch({"W112", "W526", "W528", "--interval", "0.1", "--count", "4"}), 0) << err.str();
    ASSERT_EQ(times.size(), 5u);
    // 3 words x 4 exchanges x 20 ms = 240 ms, well over the interval of 100 ms. The gap is exactly
    // 240 and not 300: the next sample does not wait for the next multiple of the interval.
    for (std::size_t i = 2; i < times.size(); ++i)
        EXPECT_EQ(gapMs(i), 12 * 20) << "line " << i;
}

// The board falls silent after the second sample and answers again after the
// fourth: empty fields meanwhile, the lines go on, the link is opened again.
TEST_F(WatchInProcess, GoesOnThroughAFaultAndReopensTheLink)
{
    rig.memory.setWord(112, 900);
    // The hook runs while line n is being written, between two samples, so the board changes state
    // at an exact point. Samples 1 and 2 have values, 3 and 4 have none, 5 and 6 have them again.
    // The last sample succeeded, so the run as a whole ends in 0.
    onLine = [this](std::size_t n, const std::string&) {
        if (n == 2)
            rig.protocol.faults().silent = true;
        if (n == 4)
            rig.protocol.faults().silent = false;
    };
    ASSERT_EQ(watch({"W112", "D1104", "--count", "6"}), 0) << err.str();
    ASSERT_EQ(spy.lines.size(), 7u);
    std::vector<std::string> values;
    for (std::size_t i = 1; i < spy.lines.size(); ++i) {
        const auto f = fields(spy.lines[i]);
        ASSERT_EQ(f.size(), 3u) << spy.lines[i];
        values.push_back(f[1] + "/" + f[2]);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"900/0", "900/0", "/", "/", "900/0", "900/0"}));
    // The outage is told once, not at every sample that meets it.
    const std::string box = "WARNING - Communication Error!: Cannot Communicate with Target Board.";
    const std::string e = err.str();
    // The first and the last place where the text is found differ as soon as it occurs twice.
    EXPECT_EQ(e.find(box), e.rfind(box)) << e;
    EXPECT_NE(e.find("kolvenctl: the board does not answer; trying again at every sample\n"), std::string::npos) << e;
    EXPECT_NE(e.find("kolvenctl: the board answers again\n"), std::string::npos) << e;
}

TEST_F(WatchInProcess, EndingInAnOutageIsAFault)
{
    onLine = [this](std::size_t n, const std::string&) {
        if (n == 0)
            rig.protocol.faults().silent = true;
    };
    EXPECT_EQ(watch({"W112", "--count", "2", "--format", "jsonl"}), 1);
    ASSERT_EQ(spy.lines.size(), 2u);
    auto last = flatJsonObject(spy.lines[1]);
    ASSERT_TRUE(last) << spy.lines[1];
    EXPECT_EQ((*last)["W112"], "null");
}

TEST_F(WatchInProcess, ReadAndStatusAsJsonLines)
{
    rig.memory.setWord(98, 4660);
    ASSERT_EQ(run({"read", "W98", "B120.3", "--format", "jsonl"}), 0) << err.str();
    // From here on the board does not answer. Each command still writes its one line, with null
    // for the value or online false with a reason, and a script reading the output finds the
    // failure there as well as in the status.
    rig.protocol.faults().silent = true;
    EXPECT_EQ(run({"read", "W98", "--format", "jsonl"}), 1);
    EXPECT_EQ(run({"status", "--format", "jsonl"}), 1);
    ASSERT_EQ(spy.lines.size(), 3u);
    EXPECT_EQ(spy.lines[0], "{\"W98\":4660,\"B120.3\":0}");
    EXPECT_EQ(spy.lines[1], "{\"W98\":null}");
    EXPECT_EQ(spy.lines[2], "{\"online\":false,\"reason\":\"communication fault with the target board\"}");
}

TEST(CliOutputFormat, JsonLinesParseAndCarryTheirValues)
{
    // The first list holds members already written as JSON and is copied in front; the addresses
    // then pair up with the values by position. Values are written without quotes, and a missing
    // one becomes null.
    EXPECT_EQ(cli::jsonValues({"\"time\":\"t\""}, {"W98", "B120.3"}, {std::string("12"), std::nullopt}),
              "{\"time\":\"t\",\"W98\":12,\"B120.3\":null}");
    const std::string status = cli::statusJson("System Message:  \"x\"", "a\nb\n", true);
    auto parsed = flatJsonObject(status);
    ASSERT_TRUE(parsed) << status;
    EXPECT_EQ((*parsed)["status"], "System Message:  \"x\"");
    // The line break at the end of the message is dropped, while the one inside it is kept as an
    // escape.
    EXPECT_EQ((*parsed)["message"], "a\nb");
    EXPECT_EQ((*parsed)["online"], "true");
    EXPECT_EQ(cli::jsonString(std::string("\x01\\", 2)), "\"\\u0001\\\\\"");
}

TEST(CliOutputFormat, LocalTimeWithItsOffset)
{
    // The value is copied at once, because setenv may make the pointer from getenv invalid. The
    // null pointer is kept as well, since a variable that was not set has to be removed again at
    // the end, not set to empty.
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1750000000250LL));
    ::setenv("TZ", "XYZ-2", 1);
    ::tzset();
    // The instant is 15:06:40.250 UTC. The sign in a POSIX TZ value runs the other way from the
    // one in the output: XYZ-2 lies two hours east and gives 17:06:40 with +02:00, and XYZ+5:30
    // gives 09:36:40 with -05:30.
    EXPECT_EQ(cli::isoLocalTime(at), "2025-06-15T17:06:40.250+02:00");
    ::setenv("TZ", "XYZ+5:30", 1);
    ::tzset();
    EXPECT_EQ(cli::isoLocalTime(at), "2025-06-15T09:36:40.250-05:30");
    // The zone belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT and not ASSERT, so a mismatch does not skip this step.
    if (before)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// CliTest.cpp has a type of the same name with other members; the unnamed namespaces keep the two
// apart in one program.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string error;
};

class WatchUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(WatchUsage, IsRefused)
{
    std::string error;
    EXPECT_FALSE(cli::parseArguments(GetParam().args, error));
    EXPECT_EQ(error, GetParam().error);
}

// In KeyTwice, w98 and W98 count as the same address. Naming an address twice is refused for JSON
// lines because it would repeat a key; the plain read prints it twice. "1s" fails because of the
// letter after the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatchUsage,
    ::testing::Values(
        UsageCase{"NoAddress", {"watch", "--count", "2"}, "watch needs at least one address"},
        UsageCase{"ZeroInterval",
                  {"watch", "W98", "--interval", "0"},
                  "--interval takes seconds, more than 0 and at most 86400 (0.2 for a fifth of a second)"},
        UsageCase{"IntervalNoNumber",
                  {"watch", "W98", "--interval", "1s"},
                  "--interval takes seconds, more than 0 and at most 86400 (0.2 for a fifth of a second)"},
        UsageCase{"ZeroCount", {"watch", "W98", "--count", "0"}, "--count takes a number of samples, 1 or more"},
        UsageCase{"UnknownFormat", {"watch", "W98", "--format", "xml"}, "watch --format takes csv or jsonl"},
        UsageCase{"ReadAsCsv", {"read", "W98", "--format", "csv"}, "--format takes jsonl"},
        UsageCase{"KeyTwice",
                  {"read", "W98", "w98", "--format", "jsonl"},
                  "w98 is given twice (each address is a key of the line's object)"}),
    [](const auto& info) { return std::string(info.param.name); });

// kolvenctl watch against kolven-board over a pty, in real time: lines as they
// come, a silent board in the middle and the values back after it.
class WatchOverPty : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(board.started()) << board.errors(); }
    void TearDown() override
    {
        // Still positive only when the test ended before exitStatus was called; a child left
        // running is then ended here.
        if (m_pid > 0)
            child::kill(m_pid);
        m_out.reset();
    }

    void start(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {"--folder", folder.path(), "--device", board.device(), "watch"};
        all.insert(all.end(), args.begin(), args.end());
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        m_out.reset(pipe[0]);
        UniqueFd writeEnd(pipe[1]);
        int error = 0;
        m_pid = child::spawn(KOLVENCTL_PROGRAM, all, writeEnd.get(), -1, folder.file("stderr.txt"), error);
        // The parent has to give up its own copy of the write end, or the pipe would never report
        // its end after the child has exited.
        writeEnd.reset();
        ASSERT_GT(m_pid, 0) << error;
    }

    // The next line kolvenctl writes, waiting at most `seconds`.
    std::string nextLine(int seconds = 10)
    {
        auto line = child::readLine(m_out.get(), m_pending, child::Clock::now() + std::chrono::seconds(seconds));
        EXPECT_TRUE(line) << "no line within " << seconds << " s";
        // A missing line is recorded as a failure but does not stop the test; the caller gets an
        // empty string, which splits into a single empty field.
        return line.value_or("");
    }

    int exitStatus()
    {
        auto status = child::waitFor(m_pid, child::Clock::now() + std::chrono::seconds(10));
        // Cleared so that TearDown does not signal a process id that has been waited for and may
        // belong to another process. The result is -1 when the child did not end in time or was
        // killed by a signal.
        m_pid = -1;
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    TempFolder folder;
    BoardProcess board;

private:
    pid_t m_pid = -1;
    UniqueFd m_out;
    std::string m_pending;
};

TEST_F(WatchOverPty, LinesGoOnThroughASilentBoard)
{
    ASSERT_EQ(board.control("set W98 4660"), "ok");
    ASSERT_EQ(board.control("set B1011 7"), "ok");
    start({"W98", "B1011", "--interval", "0.2", "--count", "8"});
    EXPECT_EQ(nextLine(), "time,W98,B1011");
    const auto complete = [](const std::vector<std::string>& f) {
        return f.size() == 3 && !f[1].empty() && !f[2].empty();
    };
    std::vector<std::vector<std::string>> lines;
    for (int i = 0; i < 3; ++i)
        lines.push_back(fields(nextLine()));
    ASSERT_EQ(board.control("fault silent"), "ok");
    // The sample under way may still get its values; the next meets the silence.
    do {
        // The longer limit leaves room for a sample that has to wait in vain for the board. The
        // loop ends at the first line without all its values, or at the eighth line if none comes.
        lines.push_back(fields(nextLine(15)));
    } while (lines.size() < 8 && complete(lines.back()));
    ASSERT_EQ(board.control("fault none"), "ok");
    while (lines.size() < 8)
        lines.push_back(fields(nextLine(15)));
    EXPECT_EQ(exitStatus(), 0);

    int faulted = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 3u) << "line " << i;
        EXPECT_TRUE(std::regex_match(lines[i][0], kIsoTime)) << lines[i][0];
        if (i > 0) {
            // Times of fixed width with the same offset sort as text in the order of time.
            EXPECT_LT(lines[i - 1][0], lines[i][0]) << "line " << i;
        }
        if (!complete(lines[i])) {
            ++faulted;
            continue;
        }
        EXPECT_EQ(lines[i][1], "4660") << "line " << i;
        EXPECT_EQ(lines[i][2], "7") << "line " << i;
    }
    // One sample met the silence; the board answered the next again.
    EXPECT_EQ(faulted, 1);
    EXPECT_TRUE(complete(lines[6]));
    EXPECT_TRUE(complete(lines[7]));
    const std::string err = readFile(folder.file("stderr.txt"));
    EXPECT_NE(err.find("kolvenctl: the board answers again"), std::string::npos) << err;
}

TEST_F(WatchOverPty, JsonLinesParseOneByOne)
{
    ASSERT_EQ(board.control("set W98 4660"), "ok");
    start({"W98", "B8176", "--interval", "0.2", "--count", "3", "--format", "jsonl"});
    // Starts empty, which sorts before any time, so the first comparison holds as well.
    std::string previous;
    for (int i = 0; i < 3; ++i) {
        const std::string line = nextLine();
        auto object = flatJsonObject(line);
        ASSERT_TRUE(object) << line;
        // The time and the two addresses.
        EXPECT_EQ(object->size(), 3u) << line;
        EXPECT_TRUE(std::regex_match((*object)["time"], kIsoTime)) << line;
        EXPECT_LT(previous, (*object)["time"]);
        previous = (*object)["time"];
        EXPECT_EQ((*object)["W98"], "4660");
        EXPECT_EQ((*object)["B8176"], "0");
    }
    EXPECT_EQ(exitStatus(), 0);
}

} // namespace
} // namespace kolven::test
