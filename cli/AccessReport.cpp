/*
 * Turns the fault flags of the link into one sentence for the user. The specific access fault is
 * looked at first, then the general communication fault; the order matters because the first
 * carries the better reason.
 */
#include "AccessReport.h"

#include "link/RSComm.h"

namespace kolven::cli {

std::string accessFailure(const RSComm& link, AccessKind kind, bool faultBefore)
{
    const bool read = kind == AccessKind::Read;
    switch (link.LastAccessFault()) {
    case RSComm::AccessFault::LineLost:
        return "the line was lost: the port hung up or is not open";
    case RSComm::AccessFault::Refused:
        return read ? "the board refused the read: the address came back as another byte"
                    : "the board's echo came back wrong in both attempts; the value may be written in part";
    case RSComm::AccessFault::LateReply:
        return read ? "the board's replies came late, also when the read was repeated; no value was taken"
                    : "the board's replies came late, also in the repeat; the value may be written in part";
    case RSComm::AccessFault::None:
        break;
    }
    // Reached with no specific fault recorded. An empty string means the access succeeded, so
    // callers can test the result itself.
    if (!link.CommError)
        return {};
    if (faultBefore)
        return "not sent: the link has a communication fault";
    return "communication fault with the target board";
}

} // namespace kolven::cli
