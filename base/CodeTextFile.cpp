/*
 * Finds the description of an error code by reading the whole code text file, pairing its fields
 * and comparing the codes one after another. The file is read anew at each lookup, so an edited
 * file takes effect at once.
 */
#include "CodeTextFile.h"

#include "FieldReader.h"
#include "ProgramFolder.h"
#include "TextCompare.h"

#include <cstdio>

namespace kolven {

std::vector<CodeText> parseCodeTexts(const std::string& content)
{
    std::vector<CodeText> records;
    FieldReader reader(content);
    while (auto code = reader.next()) {
        auto description = reader.next();
        records.push_back({*code, description.value_or(std::string())});
    }
    return records;
}

std::string hexCode(std::int32_t value)
{
    // The 16-bit cast keeps a negative code at four digits: -2 becomes 65534 and prints as FFFE,
    // not FFFFFFFE.
    unsigned bits = value < 0 ? static_cast<std::uint16_t>(value) : static_cast<unsigned>(value);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02X", bits);
    return buffer;
}

CodeLookup lookupCodeText(const std::string& path, const std::string& code, CodeMatch match)
{
    CodeLookup result;
    if (!fileExists(path)) {
        result.status = CodeLookup::Status::FileMissing;
        return result;
    }
    std::string content;
    if (auto error = readTextFile(path, content)) {
        result.status = CodeLookup::Status::ReadError;
        result.error = *error;
        return result;
    }
    // When no record matches, the status keeps its initial NoRecord.
    for (const auto& record : parseCodeTexts(content)) {
        if (!equalsIgnoringCase(record.code, code))
            continue;
        result.status = CodeLookup::Status::Found;
        result.description = record.description;
        // With CodeMatch::Last the loop runs on, and a later record with the same code overwrites
        // the description.
        if (match == CodeMatch::First)
            break;
    }
    return result;
}

CodeLookup lookupCommErrorText(const std::string& code)
{
    return lookupCodeText(supportFile("CommErrCodes.txt"), code, CodeMatch::Last);
}

} // namespace kolven
