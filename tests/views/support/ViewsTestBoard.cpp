#include "ViewsTestBoard.h"

#include "link/ProgramFolder.h"
#include "shell/core/AppState.h"
#include "views/ViewContext.h"

ViewsTestBoard::ViewsTestBoard() : m_previousFolder(kolven::programFolder())
{
    kolven::setProgramFolder(folder.path());
    InitializeDataSets();
    gOfflineEditing = false;
    gNumSpindles = 24;
    gMachineConfigRead = false;
    gSystemMessage.clear();
    gRSComm = &link;
    gCommObj = &port;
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
    setApplyOnlineModeHandler({});
    kolven::views::setViewPrompter(nullptr);
    if (gRSComm == &link)
        gRSComm = nullptr;
    if (gCommObj == &port)
        gCommObj = nullptr;
    kolven::setProgramFolder(m_previousFolder);
}

bool ViewsTestBoard::goOnline()
{
    link.OpenRSComm(port);
    return link.OnlineMode;
}

void ViewsTestBoard::goOffline()
{
    link.CloseRSComm();
}

std::vector<HostAccess> ViewsTestBoard::accesses() const
{
    enum class State { Command, ReadHigh, ReadLow, WriteHigh, WriteLow, WriteData, LimitSwitch };
    State state = State::Command;
    int high = 0;
    int low = 0;
    std::vector<HostAccess> out;
    const auto& log = port.log();
    for (std::size_t at = 0; at < log.size(); ++at) {
        const auto& entry = log[at];
        if (entry.direction != '>')
            continue;
        const bool counted = at >= m_mark;
        const int b = entry.value;
        switch (state) {
        case State::Command:
        case State::LimitSwitch:
            if (b == 0xFF)
                state = State::Command;
            else if (state == State::LimitSwitch)
                break;
            else if (b == 0x01)
                state = State::ReadHigh;
            else if (b == 0x02)
                state = State::WriteHigh;
            else {
                if (counted)
                    out.push_back({'L', 0, b});
                state = State::LimitSwitch;
            }
            break;
        case State::ReadHigh:
        case State::WriteHigh:
            if (b == 0xFF) {
                state = State::Command;
                break;
            }
            high = b;
            state = state == State::ReadHigh ? State::ReadLow : State::WriteLow;
            break;
        case State::ReadLow:
            if (counted)
                out.push_back({'R', high * 256 + b, 0});
            state = State::ReadHigh;
            break;
        case State::WriteLow:
            low = b;
            state = State::WriteData;
            break;
        case State::WriteData:
            if (counted)
                out.push_back({'W', high * 256 + low, b});
            state = State::WriteHigh;
            break;
        }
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
