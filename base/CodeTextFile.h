#pragma once

#include "TextFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kolven {

// One record of a code text file (Support/FaultErrCodes.txt, Support/CommErrCodes.txt):
// a code in hexadecimal and its description.
struct CodeText {
    std::string code;
    std::string description;
};

// The records of a code text file's content, in file order: its fields taken
// two by two. A code left without a description at the end gets an empty one.
std::vector<CodeText> parseCodeTexts(const std::string& content);

// A code as the files write it: upper-case hexadecimal with at least two
// digits ("0A", "42", "100"); negative values as 16-bit two's complement ("FFFF").
std::string hexCode(std::int32_t value);

// Which record wins when a code appears more than once.
enum class CodeMatch { First, Last };

struct CodeLookup {
    enum class Status { Found, NoRecord, FileMissing, ReadError };
    Status status = Status::NoRecord;
    std::string description; // when Found
    FileError error;         // when ReadError
};

// Looks `code` up in the code text file at `path`, ignoring letter case.
CodeLookup lookupCodeText(const std::string& path, const std::string& code, CodeMatch match = CodeMatch::First);

// Looks a communication-network error code up in Support/CommErrCodes.txt; all
// records are read and the last one with the code wins.
CodeLookup lookupCommErrorText(const std::string& code);

} // namespace kolven
