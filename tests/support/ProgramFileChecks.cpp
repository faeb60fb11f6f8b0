/*
 * Checks the program file readers with arbitrary bytes. The same text goes first through the
 * parsers in memory, then through files in the scratch folder, where the first field and first
 * line must match the text's, and at last through a whole DownloadFile. Malformed input is no
 * failure in itself; a check fails only when a result contradicts its own parts or another way of
 * reading the same bytes.
 */
#include "ProgramFileChecks.h"

#include "link/Clock.h"
#include "link/HexRecord.h"
#include "link/MarkHex.h"
#include "link/ProgramFiles.h"
#include "link/Prompter.h"
#include "link/RSComm.h"

#include <fstream>

namespace kolven::test {

namespace {

class QuietPrompter final : public Prompter {
public:
    // Answers Ok at once, so a download of arbitrary bytes needs no user.
    Answer ask(const std::string&, const std::string& text, Buttons, Icon) override
    {
        shown += text.size();
        return Answer::Ok;
    }
    std::size_t shown = 0;
};

void writeBytes(const std::string& path, const std::string& text)
{
    // Binary mode keeps CR and LF as they are, and truncation removes what an earlier input left
    // under the same name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

} // namespace

bool checkProgramFileInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why)
{
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    for (const std::string& line : textLines(text)) {
        if (line.find_first_of("\r\n") != std::string::npos)
            return fail(why, "a line holds a line end");
        auto record = parseHexRecord(line);
        if (!record)
            continue;
        // A record needs 9 characters plus two for each data byte: a count of 3 needs a line of at
        // least 15.
        if (record->data.size() != record->count || line.size() < 9u + 2u * record->count)
            return fail(why, "a record holds another number of bytes than its count: " + line);
        // Data and address must come back the same after being written as a new record and parsed
        // again.
        auto again = parseHexRecord(hexDataRecord(record->address(), record->data));
        if (!again || again->data != record->data || again->address() != record->address())
            return fail(why, "a record does not survive the upload's writer: " + line);
        if (record->addressText().size() != 5)
            return fail(why, "an address text is not four digits and H");
    }

    const auto field = firstFieldOfText(text);
    if (field) {
        if (auto rev = splitRevisionField(*field)) {
            // Two hex digits reach 255 at most, so a larger value means the conversion gave more
            // than two.
            if (leadingHexValue(markHexToHex(rev->checksum)) > 255 ||
                leadingHexValue(markHexToHex(rev->revision)) > 255)
                return fail(why, "two mark-hex digits above 255");
            // The identification is the field without four characters: a field of 10 leaves 6.
            if (rev->ident.size() + 4 != field->size())
                return fail(why, "the revision field does not split into its parts");
        }
    }
    // Takes the first line only; without a line end find_first_of gives npos and substr the whole
    // text.
    const auto digits = configDigits(text.substr(0, text.find_first_of("\r\n")));
    if (digits.cfgB8190 < 0 || digits.cfgB8190 > 9 || digits.cfgB8189 < 0 || digits.cfgB8189 > 9 ||
        digits.cfgB8188 < 0 || digits.cfgB8188 > 9)
        return fail(why, "a configuration digit outside 0..9");

    const std::string base = scratchFolder + "/fuzz.";
    for (const char* extension : {"qpx", "rev", "lcf"})
        writeBytes(base + extension, text);
    const FirstText fromFile = readFirstField(base + "rev");
    if (fromFile.status == FirstText::Status::Failed)
        return fail(why, "the first field could not be read: " + fromFile.error.description);
    // Both ways must agree on whether there is a field at all before the texts are compared.
    if ((fromFile.status == FirstText::Status::Read) != field.has_value() || (field && fromFile.text != *field))
        return fail(why, "the first field read from the file differs from the text's");
    const FirstText line = readFirstLine(base + "lcf");
    // Empty means a file without bytes: a text of just "\n" has an empty first line but must not
    // report Empty.
    if (line.text != text.substr(0, text.find_first_of("\r\n")) ||
        (line.status == FirstText::Status::Empty) != text.empty())
        return fail(why, "the first line read from the file differs from the text's");

    QuietPrompter prompter;
    FakeClock clock;
    RSComm link(prompter, clock);
    // No port is opened on this link; it only reads the files just written.
    link.DownloadFile(base + "qpx");
    const auto& files = link.programFiles();
    if (link.ValidProgram() && (files.FileChecksum.empty() || files.FileRevision.empty()))
        return fail(why, "a valid program without checksum or revision");
    return true;
}

} // namespace kolven::test
