/*
 * Carries out the one-shot commands that read registers, write one register or poll the board's
 * status. Reads and writes check their addresses before the session is opened, so a wrong one
 * sends nothing to the controller. Outcomes are noted in the session, whose link status becomes
 * the exit status once it is closed. Plain reads are printed as they arrive, while a status is
 * held back until its poll has completed.
 */
#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "OutputFormat.h"
#include "StopSignals.h"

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
        // A stop signal ends the loop between two reads; what was read so far is still printed and
        // the session closed.
        if (stopSignal())
            break;
        // Taken before the read, so that noteAccess can tell an earlier fault from a new one.
        const bool faultBefore = session.link().CommError;
        const std::string value = session.link().RSRead(address);
        const bool failed = session.noteAccess("read " + address, AccessKind::Read, faultBefore);
        if (json) {
            // A failed read keeps its place as an empty entry, so values and addresses still match
            // by index.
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
    // Only the first argument is an address; the second is the value to write. Both must be
    // present.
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
    const bool json = options.format == "jsonl";
    RSComm& link = session.link();
    std::string reason;
    StatusPoll poll;
    if (session.open()) {
        poll.tick(link, session.prompter());
        reason = accessFailure(link, AccessKind::Read, false);
        // The link's own reason comes first; the poll's refusal counts only when the link gives
        // none.
        if (reason.empty() && poll.readRefused())
            reason = "a read of the poll was refused by the board or its replies came late";
        if (!reason.empty()) {
            session.noteRefusal(!link.CommError);
            session.err() << "kolvenctl: status: " << reason << std::endl;
        }
    } else {
        reason = accessFailure(link, AccessKind::Read, false);
        if (reason.empty())
            reason = "the port was not opened";
    }
    session.close();
    // Each failing path above has set a reason, so an empty one means the poll completed.
    if (!reason.empty()) {
        // What a poll that did not complete gave is no status: nothing that reads as one is printed.
        if (json)
            out << statusFailedJson(reason) << '\n';
        out.flush();
        return kCommFault;
    }
    // One output line per message line; a message's last line break ends its last line.
    const std::string message = withLineFeeds(gSystemMessage);
    if (json) {
        out << statusJson(poll.panelText(), message, true) << '\n';
    } else {
        out << poll.panelText() << '\n';
        out << message;
        // "A\nB" and "A\nB\n" both print two lines, and an empty message prints none.
        if (!message.empty() && message.back() != '\n')
            out << '\n';
    }
    out.flush();
    return session.linkStatus();
}

} // namespace kolven::cli
