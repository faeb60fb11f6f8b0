/*
 * Extends the shared link rig with a record of what the views make the host do. The constructor
 * installs the views' prompter and a counting on-line mode handler; accesses(), bytesSent() and
 * bytesRead() then report the line traffic from m_mark on.
 */
#include "ViewsTestBoard.h"

#include "shell/core/AppState.h"
#include "tests/support/HostTraffic.h"
#include "views/ViewContext.h"

ViewsTestBoard::ViewsTestBoard()
{
    gNumSpindles = 24;
    kolven::views::setViewPrompter(&prompter);
    // What the application does, counted.
    setApplyOnlineModeHandler([this] {
        ++applyOnlineModeCalls;
        if (!link.OnlineMode)
            link.CloseRSComm();
    });
}

ViewsTestBoard::~ViewsTestBoard()
{
    kolven::views::setViewPrompter(nullptr);
}

bool ViewsTestBoard::goOnline()
{
    const bool online = LinkRig::goOnline();
    m_mark = 0;
    return online;
}

std::vector<HostAccess> ViewsTestBoard::accesses() const
{
    std::vector<HostAccess> out;
    for (const auto& a : kolven::test::decodeHostTraffic(port.log())) {
        // Judged by its end alone: with the mark at 10, an access ending at 9 is dropped and one
        // ending at 10 stays.
        if (a.end < m_mark)
            continue;
        if (a.limitSwitch)
            out.push_back({'L', 0, a.data});
        else if (a.write)
            out.push_back({'W', a.address, a.data});
        else
            out.push_back({'R', a.address, 0});
    }
    return out;
}

std::size_t ViewsTestBoard::bytesSent() const
{
    std::size_t count = 0;
    const auto& log = port.log();
    for (std::size_t at = m_mark; at < log.size(); ++at)
        count += log[at].direction == '>';
    return count;
}

std::vector<int> ViewsTestBoard::bytesRead() const
{
    std::vector<int> out;
    for (const auto& access : accesses())
        if (access.kind == 'R')
            out.push_back(access.address);
    return out;
}
