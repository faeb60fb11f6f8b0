#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "OutputFormat.h"

#include "link/Address.h"
#include "link/LineBreaks.h"
#include "shell/core/AppState.h"
#include "shell/core/StatusPoll.h"

#include <ostream>

namespace kolven::cli {

namespace {

bool checkAddresses(CliSession& session, const std::vector<std::string>& addresses)
{
    for (const auto& a : addresses) {
        if (checkAddress(a) != AddressCheck::Valid) {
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
    const bool json = options.format == "jsonl";
    std::vector<std::optional<std::string>> values;
    for (const auto& address : options.args) {
        const std::string value = session.link().RSRead(address);
        session.noteAccess();
        if (json)
            values.push_back(readFailed(session.link()) ? std::nullopt : std::optional<std::string>(value));
        else
            out << value << '\n';
    }
    if (json)
        out << jsonValues({}, options.args, values) << '\n';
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

int runStatus(CliSession& session, const CliOptions& options, std::ostream& out)
{
    session.open();
    StatusPoll poll;
    poll.tick(session.link(), session.prompter());
    session.noteRefusal(poll.readRefused());
    const bool online = session.link().OnlineMode;
    // One output line per message line; a message's last line break ends its last line.
    const std::string message = withLineFeeds(gSystemMessage);
    if (options.format == "jsonl") {
        out << statusJson(poll.panelText(), message, online) << '\n';
    } else {
        out << poll.panelText() << '\n';
        out << message;
        if (!message.empty() && message.back() != '\n')
            out << '\n';
    }
    out.flush();
    session.close();
    int status = session.linkStatus();
    return status == kDone && !online ? kCommFault : status;
}

} // namespace kolven::cli
