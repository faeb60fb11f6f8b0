/*
 * Works out the link status to show from whether the link is on line now and whether on line is
 * still wanted, so onlineAsked() or offlineChosen() has to come before the follow() that should
 * reflect it.
 */
#include "ConnectionState.h"

namespace kolven {

LinkStatus ConnectionState::follow(bool online)
{
    // With `online` false, a preceding onlineAsked() leads to CommFault and a preceding
    // offlineChosen() to Offline.
    if (online)
        m_status = LinkStatus::Online;
    else
        m_status = m_onlineWanted ? LinkStatus::CommFault : LinkStatus::Offline;
    return m_status;
}

const char* linkStatusText(LinkStatus status)
{
    switch (status) {
    case LinkStatus::Online:
        return "ONLINE";
    case LinkStatus::CommFault:
        return "COMM FAULT";
    case LinkStatus::Offline:
        break;
    }
    return "OFFLINE";
}

const char* commFaultMessage()
{
    return "------------------------------ COMM FAULT ------------------------------\r\n"
           "Comm Fault with K6290\r\n"
           "Check the cable, and the port in Edit > Comm Port.\r\n"
           "F3 goes on line again; a re-plugged USB adapter is found by itself.\r\n"
           "Set-up Program is Currently OFFLINE\r\n";
}

} // namespace kolven
