#pragma once

#include "FuzzInputs.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kolven::test {

// What the fuzz targets hold for any bytes, shared with the tests that replay
// their seeds and saved failures in every build. Each returns false, with the
// reason, when a promise does not hold.

// The support text files (Support/RSPort.cfg, PortMap.cfg, FaultErrCodes.txt and
// CommErrCodes.txt) all holding `bytes`, in a program folder below `scratchFolder`:
// the field reader ends and gives fields without line ends; the link and the port
// dialog read the same port number from the settings file, within 1..99, and the
// link a speed of 9600 or 19200; the port map names a device for a port the same
// way from memory and from the file, and a mapping written into it is read back
// while the other ports keep theirs; a code is found in a code text file as its
// records, parsed from memory, say.
bool checkSupportFileInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why);

// kolvenctl's command line made of `bytes` (arguments split at NUL bytes): it is
// refused with a reason, or every option holds a value the command takes and the
// command line written back from the options through the option table, with each
// value as the next argument and again after an equals sign, is parsed to the
// same options.
bool checkCliArguments(std::span<const std::uint8_t> bytes, std::string& why);

// The lines of `bytes` as commands on kolven-board's control channel (split and
// trimmed as the channel does), each followed by a host exchange and a few
// milliseconds of the machine: every command gets one answer line, "ok..." or
// "error ...".
bool checkBoardControlInput(std::span<const std::uint8_t> bytes, std::string& why);

// A file of `kolvenctl publish` after a selector byte: even, a tag file, which is
// refused naming its line, or whose tags are sound and, written back, read the same;
// odd, the service's configuration file (KOLVENCTL_OPTIONS=, PUBLISH_OPTIONS=) put
// into the unit's command line, which is refused with a reason or gives a setup
// whose broker address, written back, reads the same. Files the options name are
// made in `scratchFolder`.
bool checkPublishFileInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why);

// publish's spool in `scratchFolder` (after a byte bounding the queue: "acked NUL
// samples.jsonl", or samples.jsonl alone): taken up, it gives the whole lines after
// the acknowledged ones, in order, and is written again as it was taken up; a sample
// added keeps the order (the oldest dropped beyond the bound); once all are
// acknowledged, the next run finds none.
bool checkPublishSpoolInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why);

// The bytes as a journal (its older file the first half of the lines): every line is
// an entry or counted as damaged; every entry has its time and kind, is written back
// on one line that reads the same, gives a comma-separated line of its 13 members,
// and a time with its offset reads as the C library reads it.
bool checkJournalInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why);

// After a selector byte: even, kolven-board's command line (arguments split at NUL
// bytes), refused naming the option or read back the same when written again; odd,
// bytes sent by one client of the control socket in pieces: each line reaches the
// handler once and in order and gets one answer line, and a line longer than the
// socket takes is refused at whatever moment its bytes arrive.
bool checkBoardInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why);

// kolven-board's state file made from the bytes (tests/support/BoardStateChecks.cpp
// says how): refused, naming the file and changing nothing, unless it is sound;
// taken, the memory is the file's, saving it again gives the same bytes, and the
// board runs on it.
bool checkBoardStateInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why);

// A controller program's files in `scratchFolder` (after a byte of flags: which files
// there are and the case of their extensions; the rest "rev NUL qpx"), read as the
// Target Board Interface does: a refusal names the file; an ident taken is the
// revision field's, its last four characters the checksum and revision.
bool checkDiskIdentInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why);

} // namespace kolven::test
