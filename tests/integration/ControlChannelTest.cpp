/*
 * Checks that a control client which has finished sending still gets its answers. The helper
 * writes the whole text, closes its sending half and collects what comes back until the board ends
 * the connection, so the test compares a complete conversation as one string.
 */
#include "base/UniqueFd.h"
#include "tests/support/BoardProcess.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kolven::test;

namespace {

// A client that writes its commands, shuts down its sending side (as `echo ... | socat`
// does at the end of its input) and reads until the board closes the connection.
std::string sendAllThenHalfClose(const std::string& socketPath, const std::string& text)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const kolven::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return "socket failed";
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return "connect failed";
    // A command that did not get out shows up as a missing answer, and MSG_NOSIGNAL keeps a closed
    // connection from ending the test with SIGPIPE.
    [[maybe_unused]] auto sent = ::send(fd.get(), text.data(), text.size(), MSG_NOSIGNAL);
    ::shutdown(fd.get(), SHUT_WR);
    std::string answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd.get(), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) {
            // Marks an answer that the board did not end within 5 s in total, so the comparison
            // fails even if the text so far is right.
            answer += "<no end>";
            break;
        }
        char buffer[256];
        auto n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    return answer;
}

TEST(ControlChannel, ClientThatClosesItsSideAfterSendingGetsEveryAnswer)
{
    BoardProcess board({"--no-timing"});
    ASSERT_TRUE(board.started()) << board.errors();
    // The cases share one board and run in order: the second sets W98 to 5, which later ones read.
    struct {
        const char* sent;
        const char* answers;
    } cases[] = {
        {"get W1092\n", "ok 600\n"},
        {"get W1092\nget B52\nset W98 5\n", "ok 600\nok 24\nok\n"},
        {"get W98", "ok 5\n"}, // the last line needs no line end
        {"get W98\r\nbogus\n", "ok 5\nerror unknown command: bogus\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendAllThenHalfClose(board.controlPath(), c.sent), c.answers) << c.sent;
    EXPECT_EQ(board.control("get W98"), "ok 5") << "the board serves other clients on";
}

} // namespace
