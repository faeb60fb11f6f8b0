#include "CliSession.h"

#include "ExitStatus.h"

#include "link/ProgramFolder.h"
#include "shell/core/AppState.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace kolven::cli {

namespace fs = std::filesystem;

std::string defaultProgramFolder()
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(self.parent_path() / "Support", ec))
        return self.parent_path().string();

    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return (fs::path(data) / "KOLVEN").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "KOLVEN").string();
    return ".";
}

CliSession::CliSession(const CliOptions& options, std::ostream& err)
    : m_err(err), m_prompter(err, options.yes), m_port(m_serial, options.port, options.baud),
      m_link(m_prompter, m_clock), m_interactive(::isatty(STDERR_FILENO) == 1)
{
    setProgramFolder(options.folder.empty() ? defaultProgramFolder() : options.folder);
    m_serial.setDevicePath(options.device);
    m_link.setTrace([this](char direction, std::uint8_t value) { m_watch.onByte(direction, value); });
    InitializeDataSets();
    gRSComm = &m_link;
    gCommObj = &m_port;
}

CliSession::~CliSession()
{
    close();
    gRSComm = nullptr;
    gCommObj = nullptr;
}

bool CliSession::open()
{
    m_link.OpenRSComm(m_port);
    return m_link.OnlineMode && !m_link.CommError;
}

void CliSession::close()
{
    if (m_port.isOpen())
        m_link.CloseRSComm();
}

int CliSession::linkStatus() const
{
    if (m_link.CommError || m_boardRefused)
        return kCommFault;
    if (m_prompter.valueRefused())
        return kValueRefused;
    return kDone;
}

void CliSession::tell(const std::string& title, const std::string& text)
{
    m_prompter.ask(title, text, Buttons::Ok, Icon::Exclamation);
}

std::string CliSession::nowText()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    std::size_t n = std::strftime(buffer, sizeof buffer, "%x %X", &local);
    return std::string(buffer, n);
}

} // namespace kolven::cli
