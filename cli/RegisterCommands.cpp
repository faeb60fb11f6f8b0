#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"

#include "link/Address.h"
#include "shell/core/AppState.h"
#include "shell/core/StatusPoll.h"

#include <cctype>
#include <ostream>

namespace kolven::cli {

namespace {

bool allOf(const std::string& text, std::size_t from, std::size_t to, int (*is)(int))
{
    if (from >= to)
        return false;
    for (std::size_t i = from; i < to; ++i)
        if (!is(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// An address as a user means it: B, W or D and a byte number, a bit of a byte
// (B120.3, bits 0..7), a flag (F825) or a hexadecimal byte address (1F00H), naming
// bytes within 0..65535. The link itself reads any other text as some byte.
bool validAddress(const std::string& text)
{
    if (text.empty())
        return false;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    const auto dot = text.find('.');
    bool shaped = false;
    if (last == 'H')
        shaped = allOf(text, 0, text.size() - 1, std::isxdigit);
    else if (dot != std::string::npos)
        shaped = (first == 'B' || first == 'W' || first == 'D') && allOf(text, 1, dot, std::isdigit) &&
                 dot + 2 == text.size() && text[dot + 1] >= '0' && text[dot + 1] <= '7';
    else
        shaped =
            (first == 'B' || first == 'W' || first == 'D' || first == 'F') && allOf(text, 1, text.size(), std::isdigit);
    if (!shaped)
        return false;
    auto decoded = decodeAddress(text);
    return decoded && decoded->inRange();
}

bool checkAddresses(CliSession& session, const std::vector<std::string>& addresses)
{
    for (const auto& a : addresses) {
        if (!validAddress(a)) {
            session.err() << "kolvenctl: " << a << " is not a controller address" << std::endl;
            return false;
        }
    }
    return true;
}

} // namespace

int runRead(CliSession& session, const CliOptions& options, std::ostream& out)
{
    if (!checkAddresses(session, options.args))
        return kUsageError;
    session.open();
    for (const auto& address : options.args) {
        out << session.link().RSRead(address) << '\n';
        session.noteAccess();
    }
    out.flush();
    session.close();
    return session.linkStatus();
}

int runWrite(CliSession& session, const CliOptions& options)
{
    const std::vector<std::string> address{options.args[0]};
    if (!checkAddresses(session, address))
        return kUsageError;
    if (!session.open())
        return kCommFault;
    session.link().RSWrite(options.args[0], options.args[1]);
    session.noteAccess();
    session.close();
    return session.linkStatus();
}

int runStatus(CliSession& session, std::ostream& out)
{
    session.open();
    StatusPoll poll;
    poll.tick(session.link(), session.prompter());
    session.noteRefusal(poll.readRefused());
    out << poll.panelText() << '\n';
    std::string message = gSystemMessage;
    for (std::size_t start = 0; start < message.size();) {
        std::size_t end = message.find("\r\n", start);
        if (end == std::string::npos)
            end = message.size();
        out << message.substr(start, end - start) << '\n';
        start = end + 2;
    }
    out.flush();
    const bool online = session.link().OnlineMode;
    session.close();
    int status = session.linkStatus();
    return status == kDone && !online ? kCommFault : status;
}

} // namespace kolven::cli
