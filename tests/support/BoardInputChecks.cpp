/*
 * Turns fuzzer bytes into one of two checks, chosen by whether the first byte is even or odd. For
 * an even byte the rest becomes a command line: it is parsed, its values are range-checked, and
 * accepted options are written back and parsed again, which must give equal options. For an odd
 * byte the rest goes through a real Unix socket, and the commands and answers are compared with a
 * separate model of the line splitting. Client and server share one thread, so the server is
 * served by hand between sends, with polls and reads that do not wait. The listening socket is
 * kept between calls.
 */
#include "FuzzChecks.h"

#include "base/UniqueFd.h"
#include "board/BoardOptions.h"
#include "board/ControlSocket.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>

namespace kolven::test {

namespace {

using kolven::board::BoardOptions;

// Counts the bytes before the LF, a CR among them: 4096 bytes pass, but 4096 characters followed
// by CR LF make 4097 and are refused.
constexpr std::size_t kMaxControlLine = 4096;

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// Splits at NUL, which no real argument can contain. Empty input still gives one empty argument,
// and a closing NUL adds an empty one at the end.
std::vector<std::string> argumentsOf(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> arguments(1);
    for (std::uint8_t b : bytes) {
        if (b == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(b);
    }
    return arguments;
}

// The options written back as kolven-board's command line.
std::vector<std::string> commandLineOf(const BoardOptions& o)
{
    std::vector<std::string> line;
    auto flag = [&](bool on, const char* name) {
        if (on)
            line.push_back(name);
    };
    // Name and value go in as two arguments, so a path with spaces needs no quoting.
    auto value = [&](const char* name, const std::string& v) { line.insert(line.end(), {name, v}); };
    flag(o.help, "--help");
    flag(o.version, "--version");
    flag(!o.timing, "--no-timing");
    flag(o.trace, "--trace");
    flag(o.realTimeClock, "--rtc");
    flag(o.events, "--events");
    value("--shift-minutes", std::to_string(o.shiftMinutes));
    value("--baud", std::to_string(o.baud));
    // sameOptions compares spindlesGiven too, so a count that was not given must stay off the line
    // instead of being written out as its default.
    if (o.spindlesGiven)
        value("--spindles", std::to_string(o.spindles));
    if (!o.demoProgramBase.empty())
        value("--write-demo-program", o.demoProgramBase);
    if (!o.linkPath.empty())
        value("--link", o.linkPath);
    if (!o.statePath.empty())
        value("--state", o.statePath);
    if (!o.controlPath.empty())
        value("--control", o.controlPath);
    value("--seed", std::to_string(o.seed));
    value("--speed", std::to_string(o.speed));
    value("--passcode", std::to_string(o.passcode));
    return line;
}

// Compares field by field: a new option needs an entry here and in commandLineOf, or the round
// trip does not notice when it is lost.
bool sameOptions(const BoardOptions& a, const BoardOptions& b)
{
    return a.baud == b.baud && a.timing == b.timing && a.spindles == b.spindles && a.spindlesGiven == b.spindlesGiven &&
           a.linkPath == b.linkPath && a.statePath == b.statePath && a.controlPath == b.controlPath &&
           a.trace == b.trace && a.help == b.help && a.version == b.version && a.seed == b.seed && a.speed == b.speed &&
           a.passcode == b.passcode && a.realTimeClock == b.realTimeClock && a.events == b.events &&
           a.shiftMinutes == b.shiftMinutes && a.demoProgramBase == b.demoProgramBase;
}

bool checkBoardArguments(std::span<const std::uint8_t> bytes, std::string& why)
{
    const auto parsed = kolven::board::parseBoardOptions(argumentsOf(bytes));
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        // A refusal has to begin with an option's name or with "unknown option "; any other text
        // fails the check.
        if (error->rfind("--", 0) != 0 && error->rfind("unknown option ", 0) != 0)
            return fail(why, "a command line refused with \"" + *error + "\"");
        return true;
    }
    const auto& o = std::get<BoardOptions>(parsed);
    // The limits are inclusive: a speed of 3000 passes and 3001 fails, as do 1440 and 1441 shift
    // minutes.
    if ((o.baud != 9600 && o.baud != 19200) || (o.spindles != 24 && o.spindles != 36) || o.speed < 0 ||
        o.speed > 3000 || o.shiftMinutes < 0 || o.shiftMinutes > 1440)
        return fail(why, "an option out of its range was taken");
    const auto again = kolven::board::parseBoardOptions(commandLineOf(o));
    const auto* reread = std::get_if<BoardOptions>(&again);
    if (!reread)
        return fail(why, "the command line written back is refused: " + std::get<std::string>(again));
    if (!sameOptions(o, *reread))
        return fail(why, "the command line written back reads otherwise");
    return true;
}

// One control socket for the whole run, served by hand from this thread.
struct ControlEnd {
    std::string path;
    kolven::board::ControlSocket socket;
};

// Hands out the same listening socket while the folder stays the same; another folder replaces it.
ControlEnd& controlEnd(const std::string& scratchFolder)
{
    static std::unique_ptr<ControlEnd> end;
    if (!end || end->path != scratchFolder + "/control") {
        // The old socket is destroyed before the new one is set up, so the two never exist side by
        // side.
        end.reset();
        std::filesystem::create_directories(scratchFolder);
        end = std::make_unique<ControlEnd>();
        end->path = scratchFolder + "/control";
        if (auto error = end->socket.listen(end->path))
            throw std::runtime_error(*error);
    }
    return *end;
}

// Serves the socket as long as any of its descriptors is ready.
void serve(ControlEnd& end, const kolven::board::ControlSocket::Handler& handler)
{
    // The cap on turns keeps a descriptor that stays ready from holding up the run for ever.
    for (int turn = 0; turn < 100000; ++turn) {
        // Built afresh each turn, because serving can take on or drop a client.
        std::vector<pollfd> fds;
        end.socket.addPollFds(fds);
        if (::poll(fds.data(), fds.size(), 0) <= 0)
            return;
        end.socket.service(fds, handler);
    }
}

// Takes what has arrived without waiting. End of stream, an error and "nothing yet" all end the
// loop alike, so the caller cannot tell them apart.
std::string readAnswers(int fd)
{
    std::string answers;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return answers;
        answers.append(buffer, static_cast<std::size_t>(n));
    }
}

// Serves the socket and reads the answers until neither brings anything more.
void serveAndRead(ControlEnd& end, const kolven::board::ControlSocket::Handler& handler, int client,
                  std::string& answers)
{
    // Reading makes room in the client's receive buffer, which can let the socket write more, so
    // each read that brought something is followed by another round of serving.
    for (;;) {
        serve(end, handler);
        const std::string more = readAnswers(client);
        if (more.empty())
            return;
        answers += more;
    }
}

// What the socket must make of the bytes: the commands it hands on, in order, and
// whether it refuses a line as too long (and then hangs up).
struct Framing {
    std::vector<std::string> commands;
    bool tooLong = false;
};

// A closing LF starts no further line: "a" LF gives just "a", while "a" LF LF "b" gives "a", an
// empty command and "b". A last line without LF counts as well.
Framing expectedFraming(std::string_view text)
{
    Framing f;
    std::size_t at = 0;
    while (at < text.size()) {
        // Without another LF, find returns npos, the largest value, so the minimum is the end of
        // the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line(text.substr(at, end - at));
        at = end + 1;
        // Measured before the CR is dropped; nothing after the overlong line is expected to be
        // handed on.
        if (line.size() > kMaxControlLine) {
            f.tooLong = true;
            return f;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        f.commands.push_back(std::move(line));
    }
    return f;
}

// The bytes sent by one client in pieces (sizes drawn from the first byte), the
// socket served after each, the client's side shut at the end: the handler gets
// each line once, in order, and the client one answer line for each.
bool checkControlFraming(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why)
{
    ControlEnd& end = controlEnd(scratchFolder);
    const std::uint8_t pieceSeed = bytes.empty() ? 0 : bytes[0];
    const std::string_view text =
        bytes.empty() ? std::string_view()
                      : std::string_view(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);

    UniqueFd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and at most its size less one is copied, so a closing NUL remains.
    end.path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (!client || ::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail(why, "cannot connect to the control socket");
    std::vector<std::string> handled;
    // Numbering the answers makes a lost, doubled or swapped one show in the text the client
    // reads.
    const auto handler = [&handled](const std::string& line) {
        handled.push_back(line);
        return std::string("ok ") + std::to_string(handled.size());
    };
    serve(end, handler); // takes the client on

    std::string answers;
    // Unsigned arithmetic wraps, so the same seed byte repeats the same pieces of 1 to 3000 bytes.
    // Seed byte 0 gives state 1, then 1103527590; its upper 16 bits are 16838, and 1 + 16838 %
    // 3000 makes the first piece 1839 bytes, or the whole text if that is shorter.
    std::uint32_t state = pieceSeed * 2654435761u + 1;
    std::size_t at = 0;
    while (at < text.size()) {
        state = state * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>(text.size() - at, 1 + (state >> 16) % 3000);
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
        // process. Leaving the loop is no failure in itself: the comparisons below decide.
        if (::send(client.get(), text.data() + at, piece, MSG_NOSIGNAL) != static_cast<ssize_t>(piece))
            break; // the socket has hung up on us
        at += piece;
        serveAndRead(end, handler, client.get(), answers);
    }
    ::shutdown(client.get(), SHUT_WR);
    // A last line without LF is complete only once the sending side is shut, so its answer is
    // collected here.
    serveAndRead(end, handler, client.get(), answers);

    const Framing expected = expectedFraming(text);
    // Compared before the answers, because the wanted text is built from the number of commands
    // handled.
    if (handled != expected.commands)
        return fail(why, "the socket handed on " + std::to_string(handled.size()) + " commands, not the " +
                             std::to_string(expected.commands.size()) + " lines sent" +
                             (expected.tooLong ? " before the one that is too long" : ""));
    std::string wanted;
    for (std::size_t i = 1; i <= handled.size(); ++i)
        wanted += "ok " + std::to_string(i) + "\n";
    if (expected.tooLong)
        wanted += "error line too long\n";
    if (answers != wanted)
        return fail(why, "the client read " + std::to_string(answers.size()) + " bytes of answers, not " +
                             std::to_string(wanted.size()));
    client.reset();
    serve(end, handler); // lets the socket see the client go
    return true;
}

} // namespace

// Empty input passes unchecked. For framing, the second input byte seeds the piece sizes and the
// text starts at the third.
bool checkBoardInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why)
{
    if (bytes.empty())
        return true;
    const auto rest = bytes.subspan(1);
    return bytes[0] % 2 == 0 ? checkBoardArguments(rest, why) : checkControlFraming(rest, scratchFolder, why);
}

} // namespace kolven::test
