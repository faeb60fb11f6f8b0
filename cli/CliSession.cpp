/*
 * Ties one run's port, link, prompter and change journal together and publishes the link and the
 * port through two globals. Accesses are reported through noteAccess() and noteStrayBytes(), and
 * linkStatus() turns what they left behind into an exit status. The flags they set are not cleared
 * again, so an early refusal still counts after later accesses succeed.
 */
#include "CliSession.h"

#include "ExitStatus.h"

#include "base/ProgramFolder.h"
#include "base/ProgramFolderSeed.h"
#include "shell/core/AppState.h"
#include "shell/core/DateText.h"

#include <ostream>

namespace kolven::cli {

namespace {

// A box's text on one line of the error stream.
std::string withoutBreaks(const std::string& text)
{
    // "A\r\n\r\nB" becomes "A B": a run of breaks gives one space, and a leading break gives none.
    std::string out;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

CliSession::CliSession(const CliOptions& options, std::ostream& err, const CliContext& context)
    : m_err(err), m_prompter(err, options.yes), m_port(context.port, options.port, options.baud),
      m_link(m_prompter, context.clock), m_interactive(context.interactive)
{
    setProgramFolder(options.folder.empty() ? setUpProgramFolder(executableFolder()) : options.folder);
    InitializeDataSets();
    // Both globals borrow members of this object, and the destructor sets them to null, so one
    // session must end before the next begins.
    gRSComm = &m_link;
    gCommObj = &m_port;
    // The callback uses m_prompter and m_err, which are declared before m_journal and therefore
    // outlive it.
    m_journal = std::make_unique<ChangeJournal>(journalFolder(), "kolvenctl", [this](const std::string& text) {
        m_prompter.breakProgressLine();
        m_err << "kolvenctl: " << withoutBreaks(text) << std::endl;
    });
    m_recorder = std::make_unique<JournalRecorder>(m_link, *m_journal);
    setActiveJournal(m_recorder.get());
}

CliSession::~CliSession()
{
    close();
    m_recorder.reset();
    gRSComm = nullptr;
    gCommObj = nullptr;
}

bool CliSession::open()
{
    m_link.OpenRSComm(m_port);
    const bool online = m_link.OnlineMode && !m_link.CommError;
    if (!online) {
        std::string reason = accessFailure(m_link, AccessKind::Read, false);
        if (reason.empty())
            reason = "the port was not opened";
        m_err << "kolvenctl: not on line: " << reason << std::endl;
    }
    return online;
}

bool CliSession::noteAccess(const std::string& what, AccessKind kind, bool faultBefore)
{
    const std::string reason = accessFailure(m_link, kind, faultBefore);
    if (reason.empty())
        return false;
    // Sets the flag only when the link names an access fault; a communication fault reaches
    // linkStatus() through CommError.
    noteRefusal(m_link.LastAccessFault() != RSComm::AccessFault::None);
    m_prompter.breakProgressLine();
    m_err << "kolvenctl: " << what << ": " << reason << std::endl;
    return true;
}

void CliSession::noteStrayBytes(const std::vector<RSComm::StrayByte>& strays)
{
    for (const auto& stray : strays) {
        m_prompter.breakProgressLine();
        m_err << "kolvenctl: " << RSComm::StrayByteText(stray) << std::endl;
        m_strayBytes = true;
    }
}

void CliSession::close()
{
    // Does nothing once the port is closed, so the destructor can call it after a command already
    // has.
    if (m_port.isOpen())
        m_link.CloseRSComm();
}

int CliSession::linkStatus() const
{
    // The order ranks the causes: a run with both a board refusal and a refused value ends with 1,
    // not 3.
    if (m_link.CommError || m_boardRefused || m_strayBytes)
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
    return generalDateNow();
}

} // namespace kolven::cli
