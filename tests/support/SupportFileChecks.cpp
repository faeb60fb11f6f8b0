/*
 * Feeds one arbitrary text to the readers of the support files and checks that they agree with
 * each other. checkSupportFileInput runs the field reader over the text in memory, writes the same
 * text under four file names and switches the program folder to them, because the link and some
 * lookups are given no path. The expected values come from a second route through the same text,
 * not from fixed results, so unusual input is as good as well-formed input. A check returns true,
 * or fills `why` and returns false, and the first failure ends the run.
 */
#include "FuzzChecks.h"

#include "base/CodeTextFile.h"
#include "base/FieldReader.h"
#include "base/NumericText.h"
#include "base/ProgramFolder.h"
#include "base/TextCompare.h"
#include "link/Clock.h"
#include "link/PortMap.h"
#include "link/PortMapEdit.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "link/SerialPort.h"
#include "shell/core/CommSettings.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace kolven::test {

namespace {

// Answers at once, so a box raised over bad input cannot hold up a check.
class QuietPrompter final : public Prompter {
public:
    Answer ask(const std::string&, const std::string&, Buttons, Icon) override { return Answer::Ok; }
};

// Takes what the link sets and refuses to open, so that nothing goes on the line.
class SettingsProbe final : public SerialPort {
public:
    void setPortNumber(int number) override { m_number = number; }
    int portNumber() const override { return m_number; }
    void setSettings(const std::string& settings) override { m_settings = settings; }
    std::string settings() const override { return m_settings; }
    std::optional<PortError> open() override { return systemError(19, "not a port", "probe"); }
    void close() override {}
    bool isOpen() const override { return false; }
    void flushInput() override {}
    int bytesWaiting() override { return 0; }
    bool writeByte(std::uint8_t) override { return false; }
    std::optional<std::uint8_t> readByte(const Deadline&) override { return std::nullopt; }

private:
    // Neither start value passes checkSettings, so a link that hands over no port number or
    // settings is caught.
    int m_number = 0;
    std::string m_settings;
};

// The program folder for the length of one check.
class ProgramFolderFor {
public:
    // m_previous is initialized before the body runs, so it holds the old folder and not the new
    // one.
    explicit ProgramFolderFor(const std::string& folder) : m_previous(programFolder()) { setProgramFolder(folder); }
    ~ProgramFolderFor() { setProgramFolder(m_previous); }

private:
    std::string m_previous;
};

// Lets a check store its reason and fail in a single return statement.
bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

void writeText(const std::string& path, const std::string& text)
{
    // Binary mode keeps line ends as given on every system; trunc drops what an earlier input
    // left.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool checkFields(const std::string& text, std::string& why)
{
    FieldReader reader(text);
    for (std::size_t fields = 0;; ++fields) {
        // Asked before next(), which moves the reader on.
        const bool atEnd = reader.atEnd();
        auto field = reader.next();
        // True when exactly one of the two says the text is over.
        if (atEnd != !field.has_value())
            return fail(why, "atEnd() and next() disagree after " + std::to_string(fields) + " fields");
        if (!field)
            return true;
        if (field->find_first_of("\r\n") != std::string::npos)
            return fail(why, "a field holds a line end");
        // Stops a reader that yields fields without advancing. Three characters can separate at
        // most four fields, so `fields` may reach 3 but not 4.
        if (fields > text.size())
            return fail(why, "more fields than characters");
    }
}

bool checkSettings(const std::string& path, std::string& why)
{
    CommPortSettings dialog;
    // The result converts to true on failure, hence the negation.
    const bool dialogRead = !readCommPortSettings(path, dialog);
    if (dialogRead && (dialog.PortNumber < 1 || dialog.PortNumber > 99))
        return fail(why, "the dialog read port " + std::to_string(dialog.PortNumber));

    QuietPrompter prompter;
    FakeClock clock;
    RSComm link(prompter, clock);
    SettingsProbe probe;
    link.OpenRSComm(probe);
    // Holds even when the dialog could not read the file: the link must still settle on a usable
    // port.
    if (probe.portNumber() < 1 || probe.portNumber() > 99)
        return fail(why, "the link took port " + std::to_string(probe.portNumber()));
    if (probe.settings() != "9600,n,8,1" && probe.settings() != "19200,n,8,1")
        return fail(why, "the link took the line settings " + probe.settings());
    // Compared only after a successful read, since otherwise the dialog's number says nothing
    // about the file.
    if (dialogRead && dialog.PortNumber != probe.portNumber())
        return fail(why, "the dialog reads port " + std::to_string(dialog.PortNumber) + ", the link opens port " +
                             std::to_string(probe.portNumber()));
    return true;
}

// The first few ports the text itself names.
std::vector<int> portsNamedIn(const std::string& text)
{
    std::vector<int> ports;
    FieldReader reader(text);
    // Lines without a usable port do not count towards the three; a repeated port does, and the
    // caller's set merges it.
    while (ports.size() < 3) {
        auto first = reader.next();
        if (!first)
            break;
        auto number = roundToInt32(numericValue(*first));
        // Something must follow the number on its line: "5,/dev/ttyUSB0" names port 5, while "5"
        // alone or "120,x" names none.
        if (!reader.lineEnded() && isNumeric(*first) && number && *number >= 1 && *number <= 99)
            ports.push_back(*number);
        reader.skipLine();
    }
    return ports;
}

bool checkPortMap(const std::string& text, std::string& why)
{
    const auto named = portsNamedIn(text);
    // Both ends of the range are tried even when the text names no port.
    std::set<int> ports{1, 99};
    ports.insert(named.begin(), named.end());
    for (int port : ports) {
        const auto mapped = mappedDevice(text, port);
        if (mapped && mapped->empty())
            return fail(why, "port " + std::to_string(port) + " is mapped to an empty device");
        // An unmapped port falls back to the serial device one below its number: port 1 to
        // /dev/ttyS0, port 99 to /dev/ttyS98.
        const std::string expected = mapped ? *mapped : "/dev/ttyS" + std::to_string(port - 1);
        if (deviceForPort(port) != expected)
            return fail(why,
                        "port " + std::to_string(port) + " opens " + deviceForPort(port) + " instead of " + expected);
    }
    // A device that must be written in quotes.
    const std::string device = " /dev/serial/by-id/usb-a,b ";
    // A port the text names makes the edit meet an existing line; otherwise port 5 is used.
    const int port = named.empty() ? 5 : named.front();
    const std::string edited = withPortMapping(text, port, device);
    if (mappedDevice(edited, port) != device)
        return fail(why, "the mapping of port " + std::to_string(port) + " reads back as \"" +
                             mappedDevice(edited, port).value_or("(none)") + "\"");
    // The optionals are compared whole, so an unmapped port must also stay unmapped.
    for (int other : ports)
        if (other != port && mappedDevice(edited, other) != mappedDevice(text, other))
            return fail(why, "mapping port " + std::to_string(port) + " changed port " + std::to_string(other));
    return true;
}

bool checkCodeTexts(const std::string& text, std::string& why)
{
    const auto records = parseCodeTexts(text);
    // The last record's code is added so that a text with records gets at least one lookup that
    // must succeed.
    std::vector<std::string> codes{"42"};
    if (!records.empty())
        codes.push_back(records.back().code);
    for (const auto& code : codes) {
        const CodeText* first = nullptr;
        const CodeText* last = nullptr;
        for (const auto& record : records)
            if (equalsIgnoringCase(record.code, code)) {
                // `first` is set once and `last` moves with each match; both stay null without
                // one. For records 0a and 0A they point to different records.
                first = first ? first : &record;
                last = &record;
            }
        for (auto [match, expected] : {std::pair{CodeMatch::First, first}, std::pair{CodeMatch::Last, last}}) {
            const auto found = lookupCodeText(supportFile("FaultErrCodes.txt"), code, match);
            if (found.status == CodeLookup::Status::FileMissing || found.status == CodeLookup::Status::ReadError)
                return fail(why, "the code text file could not be read: " + found.error.description);
            // Found must coincide with a matching record; the descriptions are compared only if
            // there is one.
            if ((found.status == CodeLookup::Status::Found) != (expected != nullptr) ||
                (expected && found.description != expected->description))
                return fail(why, "code " + code + " is looked up otherwise than its records say");
        }
        // No match kind is passed here; the last record is the one expected.
        const auto comm = lookupCommErrorText(code);
        if ((comm.status == CodeLookup::Status::Found) != (last != nullptr) ||
            (last && comm.description != last->description))
            return fail(why, "communication error " + code + " is looked up otherwise than its records say");
    }
    QuietPrompter prompter;
    FakeClock clock;
    RSComm link(prompter, clock);
    // 66 is 42 in hexadecimal, the code looked up above; -1 tries a negative value.
    for (std::int16_t code : {std::int16_t{66}, std::int16_t{-1}}) {
        const std::string prefix = "Fault Code (" + hexCode(code) + "H): ";
        // rfind from position 0 can match only at the start, so this tests the prefix and leaves
        // the rest to the input.
        if (link.FaultDescription(code).rfind(prefix, 0) != 0)
            return fail(why, "a fault description without its prefix " + prefix);
    }
    return true;
}

} // namespace

bool checkSupportFileInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why)
{
    // The explicit length keeps NUL bytes inside the text instead of ending it there.
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!checkFields(text, why))
        return false;

    const std::string support = scratchFolder + "/Support/";
    std::filesystem::create_directories(support);
    for (const char* name : {"RSPort.cfg", "PortMap.cfg", "FaultErrCodes.txt", "CommErrCodes.txt"})
        writeText(support + name, text);
    // Lives until the return expression is evaluated, so all three checks see the scratch files.
    ProgramFolderFor folder(scratchFolder);
    return checkSettings(support + "RSPort.cfg", why) && checkCodeTexts(text, why) && checkPortMap(text, why);
}

} // namespace kolven::test
