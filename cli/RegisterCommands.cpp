#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "OutputFormat.h"

#include "base/LineBreaks.h"
#include "link/Address.h"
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
        const bool faultBefore = session.link().CommError;
        const std::string value = session.link().RSRead(address);
        const bool failed = session.noteAccess("read " + address, AccessKind::Read, faultBefore);
        if (json) {
            values.push_back(failed ? std::nullopt : std::optional<std::string>(value));
        } else {
            out << value << '\n';
            out.flush();
        }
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
    session.noteAccess("write " + options.args[0], AccessKind::Write, false);
    session.close();
    return session.linkStatus();
}

int runStatus(CliSession& session, const CliOptions& options, std::ostream& out)
{
    session.open();
    RSComm& link = session.link();
    const bool polledOnline = link.OnlineMode && !link.CommError;
    StatusPoll poll;
    poll.tick(link, session.prompter());
    if (polledOnline && (link.CommError || poll.readRefused())) {
        // The poll's reads failed: what they gave is no status. The window's views take
        // the link off line after such a fault, and its status bar then shows this.
        if (!session.noteAccess("status", AccessKind::Read, false)) {
            session.noteRefusal(true);
            session.err() << "kolvenctl: status: a read of the poll was refused by the board or its replies came late"
                          << std::endl;
        }
        session.close();
        link.CommError = true;
        poll.tick(link, session.prompter());
    }
    const bool online = link.OnlineMode;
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
