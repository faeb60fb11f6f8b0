#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"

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
    // One output line per message line; a message's last line break ends its last line.
    const std::string message = withLineFeeds(gSystemMessage);
    out << message;
    if (!message.empty() && message.back() != '\n')
        out << '\n';
    out.flush();
    const bool online = session.link().OnlineMode;
    session.close();
    int status = session.linkStatus();
    return status == kDone && !online ? kCommFault : status;
}

} // namespace kolven::cli
