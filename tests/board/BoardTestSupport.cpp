#include "BoardTestSupport.h"

#include <cstdio>
#include <sstream>

namespace boardtest {

std::string feed(kolven::board::BoardProtocol& board, const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    char token[8];
    for (auto b : bytes) {
        std::snprintf(token, sizeof token, "%s>%02X", out.empty() ? "" : " ", b);
        out += token;
        if (auto reply = board.receive(b)) {
            std::snprintf(token, sizeof token, " <%02X", *reply);
            out += token;
        }
    }
    return out;
}

std::string replay(kolven::board::BoardProtocol& board, const std::string& expected)
{
    std::istringstream in(expected);
    std::vector<std::uint8_t> host;
    std::string token;
    while (in >> token)
        if (token.size() == 3 && token[0] == '>')
            host.push_back(static_cast<std::uint8_t>(std::stoul(token.substr(1), nullptr, 16)));
    return feed(board, host);
}

} // namespace boardtest
