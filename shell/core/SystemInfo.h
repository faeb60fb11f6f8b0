#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RSComm;

namespace kolven {

// What the about box's System Info block tells a technician, line by line.
struct SystemFacts {
    std::string programVersion;  // "2.1.3"
    std::string toolkitVersion;  // the window toolkit's, given by the front end
    std::string operatingSystem; // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64"
    std::string programFolder;
    int portNumber = 1;
    int portSpeed = 9600;
    std::string device; // the device the port reaches, with the device a link leads to
    bool online = false;
    std::string boardIdent; // "BLOWOFF, revision 3, checksum 94, firmware 12"; empty until read
};

// The facts that need no board: program, operating system, folder, port and device,
// on line or not. `toolkitVersion` comes from the front end.
SystemFacts gatherSystemFacts(const std::string& toolkitVersion, const RSComm* link);

// The operating system's name (its os-release PRETTY_NAME) and the kernel's.
std::string operatingSystemText();

// The block as plain text, one "Name: value" line each, line feeds between.
std::string systemInfoText(const SystemFacts& facts);

// Reads the program ident in the board (B61424..B61433) and its firmware revision
// (B8159), one register a step, so that the window's loop runs between two reads.
// A step while the link is held by another call waits for the next one. Ends at
// once, with nothing read, when the link is off line or faulted.
class BoardIdentReader {
public:
    explicit BoardIdentReader(RSComm& link) : m_link(link) {}
    // Reads the next register; false once the reading has ended.
    bool step();
    bool finished() const { return m_finished; }
    // The ident line once all was read; empty when the reading failed or was cut short.
    const std::string& text() const { return m_text; }

private:
    RSComm& m_link;
    std::vector<std::uint8_t> m_values;
    std::string m_text;
    bool m_finished = false;
};

} // namespace kolven
