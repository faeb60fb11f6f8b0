#pragma once

namespace kolven {

// What the operator is shown of the link: on line, off line by choice, or off
// line because the link failed.
enum class LinkStatus { Online, Offline, CommFault };

// Tells the off line the user chose from the off line a communication fault
// left, and so whether the link may go on line again by itself.
class ConnectionState {
public:
    // On line was asked for: by the user, by a command's question, by the
    // Target Board Interface, or by a reconnect.
    void onlineAsked() { m_onlineWanted = true; }
    // The user chose off line (Offline Data, the mode panel): from then on
    // nothing goes on line by itself.
    void offlineChosen() { m_onlineWanted = false; }

    // The mode as applying it left it; returns the status to show.
    LinkStatus follow(bool online);
    LinkStatus status() const { return m_status; }

    // Off line after a fault while on line is still wanted.
    bool reconnectWanted() const { return m_status == LinkStatus::CommFault && m_onlineWanted; }

private:
    bool m_onlineWanted = false;
    LinkStatus m_status = LinkStatus::Offline;
};

// The mode panel's text for a status: "ONLINE", "OFFLINE" or "COMM FAULT".
const char* linkStatusText(LinkStatus status);

// The system message while the link is off line after a fault: an alarm block
// that says what to check.
const char* commFaultMessage();

} // namespace kolven
