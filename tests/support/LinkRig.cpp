/*
 * Points the global program folder at the rig's temporary one while the rig lives, and opens the
 * link on the in-process port.
 */
#include "LinkRig.h"

#include "HostTraffic.h"

#include "base/ProgramFolder.h"

namespace kolven::test {

LinkRig::LinkRig() : m_previousFolder(programFolder())
{
    setProgramFolder(folder.path());
}

LinkRig::~LinkRig()
{
    // Runs before the members are destroyed, so the program folder is switched back while the
    // temporary one still exists.
    setProgramFolder(m_previousFolder);
}

bool LinkRig::open()
{
    link.OpenRSComm(port);
    return link.OnlineMode && !link.CommError;
}

bool LinkRig::goOnline()
{
    const bool online = open();
    port.clearLog();
    return online;
}

std::vector<int> LinkRig::readsSince(std::size_t from) const
{
    return readAddresses(port.log(), from);
}

std::vector<int> LinkRig::writesSince(std::size_t from) const
{
    return writtenAddresses(port.log(), from);
}

} // namespace kolven::test
