#include "board/ControlSocket.h"
#include "base/UniqueFd.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

namespace kolven::test {
namespace {

using kolven::board::ControlSocket;

// A control socket served by hand from the test and one client of it.
class ControlSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(socket.listen(path));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        client.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        serve(); // takes the client on
    }

    // One turn of the board's loop; false when none of the socket's descriptors was ready.
    bool serveOnce()
    {
        std::vector<pollfd> fds;
        socket.addPollFds(fds);
        if (::poll(fds.data(), fds.size(), 0) <= 0)
            return false;
        socket.service(fds, [this](const std::string& line) {
            handled.push_back(line);
            return std::string("ok");
        });
        return true;
    }

    // Turns until nothing is ready.
    void serve()
    {
        for (int turn = 0; turn < 100000 && serveOnce(); ++turn) {
        }
    }

    void send(const std::string& text)
    {
        ASSERT_EQ(::send(client.get(), text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }

    std::string answers()
    {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(client.get(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    TempFolder folder;
    std::string path = folder.file("control");
    ControlSocket socket;
    UniqueFd client;
    std::vector<std::string> handled;
};

// A line longer than 4096 bytes is refused and the client hung up on, whether its
// bytes arrive in pieces or at once with the line end.
TEST_F(ControlSocketTest, ALineTooLongIsRefusedEvenWhenItArrivesWhole)
{
    send("get W98\n" + std::string(4097, 'x') + "\nstats\n");
    serve();
    ASSERT_EQ(handled.size(), 1u) << "a line too long was handed on";
    EXPECT_EQ(handled[0], "get W98");
    EXPECT_EQ(answers(), "ok\nerror line too long\n");
    char byte;
    EXPECT_EQ(::recv(client.get(), &byte, 1, MSG_DONTWAIT), 0) << "the client is not hung up on";
}

TEST_F(ControlSocketTest, LinesUpToTheLimitAreAnsweredAndTheLastNeedsNoLineEnd)
{
    send(std::string(4095, 'a') + "\r\n" + std::string(4096, 'b') + "\n");
    serve();
    send("stats");
    ::shutdown(client.get(), SHUT_WR);
    serve();
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[0], std::string(4095, 'a'));
    EXPECT_EQ(handled[1], std::string(4096, 'b'));
    EXPECT_EQ(handled[2], "stats");
    EXPECT_EQ(answers(), "ok\nok\nok\n");
}

// A client that sends without pause is served a part at a turn, so that the board's
// loop gets back to the line and the other clients in between, and gets every answer
// as long as it reads them.
TEST_F(ControlSocketTest, AFloodOfCommandsIsServedAPartAtATurn)
{
    std::string flood;
    for (int i = 0; i < 50000; ++i)
        flood += "a\n";
    send(flood);
    ASSERT_TRUE(serveOnce());
    EXPECT_GT(handled.size(), 0u);
    EXPECT_LE(handled.size(), 1024u);
    std::string all;
    for (int round = 0; round < 1000 && all.size() < 150000u; ++round) {
        serve();
        all += answers();
    }
    EXPECT_EQ(handled.size(), 50000u);
    EXPECT_EQ(all.size(), 150000u);
}

} // namespace
} // namespace kolven::test
