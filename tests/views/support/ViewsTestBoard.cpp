#include "ViewsTestBoard.h"

#include "link/ProgramFolder.h"
#include "shell/core/AppState.h"
#include "views/ViewContext.h"

namespace {
kolven::Answer firstButton(kolven::Buttons buttons)
{
    switch (buttons) {
    case kolven::Buttons::Ok:
    case kolven::Buttons::OkCancel:
        return kolven::Answer::Ok;
    case kolven::Buttons::RetryCancel:
        return kolven::Answer::Retry;
    case kolven::Buttons::YesNo:
    case kolven::Buttons::YesNoCancel:
        return kolven::Answer::Yes;
    case kolven::Buttons::AbortRetryIgnore:
        return kolven::Answer::Abort;
    }
    return kolven::Answer::Ok;
}
} // namespace

kolven::Answer ViewsScriptedPrompter::ask(const std::string& title, const std::string& text, kolven::Buttons buttons,
                                          kolven::Icon icon)
{
    asked.push_back({title, text, buttons, icon});
    if (whileOpen)
        whileOpen();
    if (answers.empty())
        return firstButton(buttons);
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

ViewsTestBoard::ViewsTestBoard() : m_previousFolder(kolven::programFolder())
{
    kolven::setProgramFolder(folder.path().toStdString());
    InitializeDataSets();
    gOfflineEditing = false;
    gNumSpindles = 24;
    gMachineConfigRead = false;
    gSystemMessage.clear();
    gRSComm = &link;
    gCommObj = &port;
    kolven::views::setViewPrompter(&prompter);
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
    gRSComm = nullptr;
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
    int address = 0;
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
            if (b == 0xFF) {
                state = State::Command;
            } else {
                high = b;
                state = State::ReadLow;
            }
            break;
        case State::ReadLow:
            if (counted)
                out.push_back({'R', high * 256 + b, 0});
            state = State::ReadHigh;
            break;
        case State::WriteHigh:
            if (b == 0xFF) {
                state = State::Command;
            } else {
                high = b;
                state = State::WriteLow;
            }
            break;
        case State::WriteLow:
            address = high * 256 + b;
            state = State::WriteData;
            break;
        case State::WriteData:
            if (counted)
                out.push_back({'W', address, b});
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

std::vector<int> ViewsTestBoard::bytesOf(const std::vector<std::string>& addresses)
{
    std::vector<int> out;
    for (const auto& text : addresses) {
        const auto decoded = kolven::decodeAddress(text);
        if (!decoded)
            continue;
        for (int i = 0; i < decoded->byteCount(); ++i)
            out.push_back(decoded->byte + i);
    }
    return out;
}
