/*
 * Collects what a system info block shows and turns it into text. One function fills the facts
 * that need no board, a second formats them, and the reader class fetches the board's ident one
 * register per step. The gatherer leaves boardIdent empty, so the ident has to be put into the
 * facts separately before formatting.
 */
#include "SystemInfo.h"

#include "CommSettings.h"
#include "KolvenVersion.h"

#include "base/NumericText.h"
#include "base/ProgramFolder.h"
#include "base/TextFile.h"
#include "link/ProgramFiles.h"
#include "link/RSComm.h"

namespace kolven {

namespace {

constexpr std::uint32_t kIdentAddress = 61424;
constexpr std::size_t kIdentBytes = 10; // eight of the name, then checksum and revision
constexpr const char* kFirmwareAddress = "B8159";

} // namespace

SystemFacts gatherSystemFacts(const std::string& toolkitVersion, const RSComm* link)
{
    SystemFacts facts;
    facts.programVersion = KOLVEN_VERSION_TEXT;
    facts.toolkitVersion = toolkitVersion;
    facts.operatingSystem = operatingSystemText();
    facts.programFolder = programFolder();
    CommPortSettings settings;
    readCommPortSettings(supportFile("RSPort.cfg"), settings);
    facts.portNumber = settings.PortNumber;
    facts.portSpeed = settings.PortSpeed;
    const PortDevice device = portDevice(settings.PortNumber);
    facts.device = device.path;
    if (!device.target.empty())
        facts.device += " -> " + device.target;
    if (!device.present)
        facts.device += " (not found on this computer)";
    // Without a link object, or with a communication fault pending, the block reads off line even
    // if OnlineMode is set.
    facts.online = link && link->OnlineMode && !link->CommError;
    return facts;
}

std::string systemInfoText(const SystemFacts& facts)
{
    std::string text;
    const auto line = [&text](const std::string& name, const std::string& value) {
        text += name + ": " + value + "\n";
    };
    line("Program", "KOLVEN " + facts.programVersion);
    line("Qt", facts.toolkitVersion);
    line("Operating system", facts.operatingSystem);
    line("Program folder", facts.programFolder);
    line("Port", std::to_string(facts.portNumber) + ", " + std::to_string(facts.portSpeed) + " baud");
    line("Device", facts.device);
    line("Link", facts.online ? "on line" : "off line");
    // The board line appears only when on line, with a dash until an ident is filled in.
    if (facts.online)
        line("Board", facts.boardIdent.empty() ? std::string("-") : facts.boardIdent);
    return text;
}

bool BoardIdentReader::step()
{
    if (m_finished)
        return false;
    if (m_link.Busy())
        return true;
    if (!m_link.OnlineMode || m_link.CommError) {
        m_finished = true;
        return false;
    }
    // The number of values read so far selects the register: 0 to 9 give B61424 to B61433, and 10
    // gives the firmware register.
    const bool firmware = m_values.size() == kIdentBytes;
    const std::string address =
        firmware ? std::string(kFirmwareAddress) : "B" + std::to_string(kIdentAddress + m_values.size());
    const std::string value = m_link.RSRead(address);
    // The fault is checked before the value is stored, so a failed read ends the run with the text
    // still empty.
    if (m_link.CommError) {
        m_finished = true;
        return false;
    }
    m_values.push_back(static_cast<std::uint8_t>(numericValue(value)));
    if (!firmware)
        return true;

    // All eleven values are in by now: 0 to 7 the name, 8 the checksum, 9 the revision, 10 the
    // firmware.
    std::string name(m_values.begin(), m_values.begin() + 8);
    name = identWithoutPadding(name);
    m_text = (name.empty() ? std::string("(no name)") : name) + ", revision " + std::to_string(m_values[9]) +
             ", checksum " + std::to_string(m_values[8]) + ", firmware " + std::to_string(m_values[10]);
    m_finished = true;
    return false;
}

} // namespace kolven
