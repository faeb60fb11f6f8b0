/*
 * Builds the real window against a board process and lets a test slip a board command in at an
 * exact byte of the link's traffic. The constructor starts and pauses the board, writes the port
 * map and only then builds the frame, whose link thread reports its bytes to the trace callback.
 * That callback and the window's thread share the armed condition, the command and the firing time
 * under one mutex. Write counts come from the board's own trace, not from the window.
 */
#include "LinkThreadWindow.h"

#include "app/KolvenViews.h"
#include "base/ProgramFolder.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/LinkJobs.h"
#include "shell/frame/FrameServices.h"
#include "shell/frame/StatusPanel.h"
#include "shell/frame/frmMDIMain.h"
#include "tests/support/HostTraffic.h"
#include "tests/support/ModuleState.h"
#include "tests/support/TextFiles.h"
#include "views/ViewContext.h"
#include "views/frmSetup.h"

#include <QTest>

#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace kolven::test {

namespace {

// A trace token of one byte: ">FF", "<55", or a hidden passcode byte ">**".
std::optional<board::LoggedByte> byteOf(const std::string& token)
{
    if (token.size() != 3 || (token[0] != '>' && token[0] != '<'))
        return std::nullopt;
    // The hidden value becomes 0, so the byte keeps its place in the traffic.
    if (token.substr(1) == "**")
        return board::LoggedByte{token[0], 0};
    // Both digits are checked first because stoi would read "5G" as 5 and throw on "G5".
    if (!std::isxdigit(static_cast<unsigned char>(token[1])) || !std::isxdigit(static_cast<unsigned char>(token[2])))
        return std::nullopt;
    return board::LoggedByte{token[0], static_cast<std::uint8_t>(std::stoi(token.substr(1), nullptr, 16))};
}

} // namespace

// After a failed start m_frame stays null, so problem() must be checked before any method that
// uses the frame.
LinkThreadWindow::LinkThreadWindow()
{
    resetModuleState();
    m_previousFolder = kolven::programFolder();
    kolven::setProgramFolder(m_folder.path());
    m_board = std::make_unique<BoardProcess>(std::vector<std::string>{"--speed", "0", "--trace"});
    if (!m_board->started()) {
        m_problem = m_board->errors();
        return;
    }
    if (m_board->control("pause") != "ok") {
        m_problem = "kolven-board did not pause";
        return;
    }
    // A control connection of its own, since the window's thread may be using the board's at the
    // same moment.
    m_linkSide = std::make_unique<ControlClient>(m_board->controlPath());
    // Port 1 is the board's line, as a user's port map names a USB adapter by its stable link.
    m_folder.write("Support/PortMap.cfg", "1," + m_board->linkPath() + "\r\n");
    m_folder.write("Support/FaultErrCodes.txt", "00,\"No fault\"\r\n");
    kolven::views::setViewPrompter(&prompter);
    // Closing with changes not saved: do not save.
    prompter.whenUnscripted(Buttons::YesNoCancel, Answer::No);

    kolven::FrameServices services;
    services.prompter = &prompter;
    services.dialogs = &dialogs;
    services.linkThread = true;
    m_frame = std::make_unique<frmMDIMain>(kolvenViews(), std::move(services));
    // Set before the link's thread runs its first job.
    gRSComm->setTrace([this](char direction, std::uint8_t value, bool) {
        if (direction != '>')
            return;
        // Held until the board has answered, so firedAt() never gives a time before the command
        // was carried out.
        std::lock_guard lock(m_mutex);
        const int previous = m_previous;
        // Updated for every host byte, armed or not: with 04 then 46 sent, the second call sees
        // previous 0x04 and value 0x46.
        m_previous = value;
        if (!m_when || m_firedAt || !m_when(previous, value))
            return;
        m_linkSide->ask(m_command);
        m_firedAt = clock.now();
    });
    m_frame->show();
}

LinkThreadWindow::~LinkThreadWindow()
{
    // The frame goes first, as its link's trace uses m_linkSide and its boxes use the prompter.
    m_frame.reset();
    kolven::views::setViewPrompter(nullptr);
    m_linkSide.reset();
    m_board.reset();
    kolven::setProgramFolder(m_previousFolder);
    resetModuleState();
}

frmSetup* LinkThreadWindow::setupView() const
{
    // Null also while another view is the current one.
    return m_frame ? dynamic_cast<frmSetup*>(m_frame->currentViewWidget()) : nullptr;
}

void LinkThreadWindow::showSetupView()
{
    m_frame->ShowView(1);
}

bool LinkThreadWindow::goOnline()
{
    m_frame->mnuViewOnline_Click();
    return QTest::qWaitFor([this] { return modePanel() == QStringLiteral("ONLINE"); }, 5000);
}

QString LinkThreadWindow::modePanel() const
{
    return m_frame->statusPanel(2)->text();
}

QString LinkThreadWindow::statusText() const
{
    return m_frame->statusPanel(1)->text();
}

bool LinkThreadWindow::linkIdle() const
{
    // No runner counts as idle, as there is then nothing to wait for.
    return !kolven::linkRunner() || !kolven::linkRunner()->pending();
}

void LinkThreadWindow::onHostByte(std::function<bool(int previous, int value)> when, std::string command)
{
    std::lock_guard lock(m_mutex);
    m_when = std::move(when);
    m_command = std::move(command);
    // Clearing the time arms the trigger again; m_previous stays, so a pair may begin before the
    // arming.
    m_firedAt.reset();
}

std::optional<TimePoint> LinkThreadWindow::firedAt() const
{
    std::lock_guard lock(m_mutex);
    return m_firedAt;
}

// A refused dump gives all zeros, and a short file leaves the rest zero.
Memory LinkThreadWindow::memory()
{
    const std::string path = m_folder.file("dump" + std::to_string(++m_dumps) + ".bin");
    Memory out{};
    if (m_board->control("dump " + path) != "ok")
        return out;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::size_t i = 0; i < out.size() && i < bytes.size(); ++i)
        out[i] = static_cast<std::uint8_t>(bytes[i]);
    return out;
}

bool LinkThreadWindow::close()
{
    return m_frame->close();
}

void LinkThreadWindow::closeWithoutQuestions()
{
    m_frame.reset();
}

// Counts from the start of the board's trace at each call, and still works once the frame is gone.
int LinkThreadWindow::storedWrites(int address)
{
    // The board takes in only what it answers: a byte it heard while silent left its state as it was.
    std::vector<board::LoggedByte> heard;
    std::optional<board::LoggedByte> pending;
    for (const std::string& token : m_board->traceTokens()) {
        const auto byte = byteOf(token);
        if (!byte)
            continue;
        if (byte->direction == '>') {
            // A newer host byte replaces an unanswered one: ">FF", ">04", "<04" leaves only 04 and
            // its answer.
            pending = byte;
            continue;
        }
        if (pending)
            heard.push_back(*pending);
        // Keeps a second board byte in a row from adding the same host byte again.
        pending.reset();
        heard.push_back(*byte);
    }
    int writes = 0;
    for (const auto& access : decodeHostTraffic(heard))
        writes += access.write && access.address == address ? 1 : 0;
    return writes;
}

} // namespace kolven::test
