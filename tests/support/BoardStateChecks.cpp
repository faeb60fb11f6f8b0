/*
 * Builds a state file from fuzzer bytes, loads it and compares the outcome with a separate
 * judgement of whether the file is sound. A refused file must be unsound, be named in the error
 * and leave memory and limit switch untouched. An accepted one must be sound, match the memory
 * loaded and come out byte for byte the same when saved again. The loaded state then drives a
 * machine through polls, recalls and control commands, to show that the board can run on whatever
 * a sound file holds.
 */
#include "FuzzChecks.h"

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/ControlInterpreter.h"
#include "board/LimitSwitch.h"
#include "board/MachineModel.h"
#include "board/Registers.h"
#include "board/StateFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kolven::test {

namespace {

using namespace kolven::board;

// The file is laid out as tag, memory and, in the longer form, the limit-switch programming; the
// offsets below rest on that order.
constexpr std::size_t kTag = 8;
constexpr std::size_t kMemory = 65536;
constexpr std::size_t kProgramming = LimitSwitch::kProgrammingSize;

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// Worked out once and kept, so that later inputs do not build a machine just for its factory
// values.
const std::array<std::uint8_t, kMemory>& factoryMemory()
{
    static const std::array<std::uint8_t, kMemory> bytes = [] {
        BoardMemory memory;
        BoardProtocol protocol(memory);
        MachineModel machine(protocol, MachineSettings{});
        machine.loadFactoryValues();
        return memory.bytes();
    }();
    return bytes;
}

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    return {text.begin(), text.end()};
}

// The state file the input describes. First byte: 0 the rest is the file; 1 a file
// of the memory alone, 2 with the limit-switch programming (the rest's first bytes),
// 3 as 2 with its length one byte off; the memory is the factory's with the rest's
// (high, low, value) triples written into it.
std::vector<std::uint8_t> stateFileOf(std::span<const std::uint8_t> bytes)
{
    // The low two bits choose the kind. Bit 4 matters for kind 3 alone, and bit 8 later switches
    // the real-time clock. The input must not be empty here; the caller sees to that.
    const std::uint8_t kind = bytes[0] % 4;
    auto rest = bytes.subspan(1);
    if (kind == 0)
        return {rest.begin(), rest.end()};
    const char* tag = kind == 1 ? "KVBOARD1" : "KVBOARD2";
    std::vector<std::uint8_t> file(tag, tag + kTag);
    file.reserve(kTag + kMemory + kProgramming + 1);
    std::vector<std::uint8_t> programming;
    if (kind != 1) {
        // The programming takes its bytes first and is filled up with zeros when the input is
        // short; the triples start after it.
        const std::size_t n = std::min(rest.size(), kProgramming);
        programming.assign(rest.begin(), rest.begin() + static_cast<long>(n));
        programming.resize(kProgramming, 0);
        rest = rest.subspan(n);
    }
    std::vector<std::uint8_t> memory(factoryMemory().begin(), factoryMemory().end());
    // The bytes 12 34 56 (hex) put 56 at address 1234. Two address bytes reach at most 65535, the
    // last byte of the memory; an incomplete triple at the end is ignored, and a later one wins
    // over an earlier one for the same address.
    for (std::size_t i = 0; i + 3 <= rest.size(); i += 3)
        memory[static_cast<std::size_t>(rest[i] << 8 | rest[i + 1])] = rest[i + 2];
    file.insert(file.end(), memory.begin(), memory.end());
    file.insert(file.end(), programming.begin(), programming.end());
    if (kind == 3) {
        // First byte 7 makes the file one byte too long, first byte 3 one byte too short.
        if (bytes[0] & 4)
            file.push_back(0);
        else
            file.pop_back();
    }
    return file;
}

// Whether a state file is one: the right tag for its length, and channels of known kinds.
bool soundStateFile(const std::vector<std::uint8_t>& file, bool& withProgramming)
{
    // The length is settled first, so the comparisons that follow never read past the end of the
    // file. It also decides which tag is right.
    withProgramming = file.size() == kTag + kMemory + kProgramming;
    if (!withProgramming && file.size() != kTag + kMemory)
        return false;
    if (std::memcmp(file.data(), withProgramming ? "KVBOARD2" : "KVBOARD1", kTag) != 0)
        return false;
    if (withProgramming)
        for (int c = 0; c < LimitSwitch::kChannels; ++c) {
            // Each channel has 8 bytes; channel 3, for example, starts at 8 + 65536 + 24 = 65568.
            // The first byte may be 0 to 2 and the last 0 or 1.
            const std::uint8_t* channel = file.data() + kTag + kMemory + c * 8;
            if (channel[0] > 2 || channel[7] > 1)
                return false;
        }
    return true;
}

} // namespace

bool checkBoardStateInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why)
{
    if (bytes.empty())
        return true;
    std::filesystem::create_directories(scratchFolder);
    const std::string path = scratchFolder + "/board.state";
    const std::vector<std::uint8_t> file = stateFileOf(bytes);
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before it is loaded.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    BoardMemory memory;
    // A fill pattern, so that a refused load that wrote something shows up, unless it wrote this
    // very value.
    memory.bytes().fill(0xA5);
    BoardProtocol protocol(memory);
    const auto programmingBefore = protocol.limitSwitch().programming();
    const auto error = StateFile(path).load(memory, protocol.limitSwitch());
    bool withProgramming = false;
    const bool sound = soundStateFile(file, withProgramming);
    // A refusal is a good outcome for an unsound file: once nothing is found changed, the check
    // passes here.
    if (error) {
        if (sound)
            return fail(why, "a sound state file was refused: " + *error);
        if (error->find(path) == std::string::npos)
            return fail(why, "a refusal that does not name the file: " + *error);
        for (std::uint8_t b : memory.bytes())
            if (b != 0xA5)
                return fail(why, "a refused state file changed the memory");
        if (protocol.limitSwitch().programming() != programmingBefore)
            return fail(why, "a refused state file changed the limit switch");
        return true;
    }
    if (!sound)
        return fail(why, "a state file of " + std::to_string(file.size()) + " bytes that is none was taken");
    if (std::memcmp(memory.bytes().data(), file.data() + kTag, kMemory) != 0)
        return fail(why, "the memory differs from the state file's");

    // Saved again, the file is the same, byte for byte.
    const std::string again = scratchFolder + "/again.state";
    // The form of the save must follow the form of the file read, or tag and length would differ
    // in the comparison below.
    const auto saved =
        withProgramming ? StateFile(again).save(memory, protocol.limitSwitch()) : StateFile(again).save(memory);
    if (saved)
        return fail(why, "the state could not be saved again: " + *saved);
    if (fileBytes(again) != file)
        return fail(why, "the state saved again differs from the file it was read from");

    // The board runs on what it read, as kolven-board does after loading it.
    MachineSettings settings;
    const std::uint8_t spindles = memory.byte(reg::SpindleCount);
    // The memory can hold any byte here, so a count other than 24 or 36 falls back to 24.
    settings.spindles = spindles == 24 || spindles == 36 ? spindles : 24;
    settings.events = true;
    settings.realTimeClock = bytes[0] & 8;
    MachineModel machine(protocol, settings);
    ControlInterpreter control(memory, protocol, machine, nullptr);
    const std::uint8_t poll[] = {0xFF, 0x01, 0x04, 0x44, 0x1F, 0xF0};
    // The answers to the polls and recalls are not looked at; these steps are there to exercise
    // the loaded values.
    for (int step = 0; step < 40; ++step) {
        for (std::uint8_t b : poll)
            protocol.receive(b);
        machine.advance(50);
        for (int c = 0; c < LimitSwitch::kChannels; ++c)
            (void)protocol.limitSwitch().recall(static_cast<std::uint8_t>(c));
    }
    // "run" comes last, so the long advance below follows it.
    for (const char* command : {"get W112", "get D1100", "get B8176", "stats", "speed 2000", "run"})
        if (control.execute(command).rfind("ok", 0) != 0)
            return fail(why, std::string("\"") + command + "\" failed on the state read");
    machine.advance(1000);
    return true;
}

} // namespace kolven::test
