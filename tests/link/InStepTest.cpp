// Every byte position of the register operations, each once with its reply held
// 1.1 s (past the first time-out) and once with its reply spoiled: what the
// operation gives, what the board's memory holds afterwards and whether the next
// operation is right. Set KOLVEN_POSITION_TABLE=1 to print the table.

#include "tests/support/LinkRig.h"
#include "tests/support/TraceLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kolven::test {
namespace {

enum class Access { Read, Write, SecretWrite };

struct Operation {
    const char* name;
    Access access;
    const char* address;
    const char* value;                           // the read's right result, or the value written
    std::map<std::uint16_t, std::uint8_t> after; // the bytes a write leaves at its target
    int positions;                               // host bytes of the operation from an idle link
    std::vector<int> dataReplies;                // positions answered with a read's data byte (no echo)
    // Where the board stores a byte it was not meant to, by fault and position: a reply
    // held past the first time-out at the high address byte of a written byte lets the
    // resent 0xFF become the low address byte, so that byte's page end is written.
    std::map<int, std::uint16_t> heldStray;
};

// From an idle link: the handshake (0xFF, mode command), then per byte its address
// high and low byte and, in a write, the data byte.
const std::vector<Operation> kOperations = {
    {"word read W1092", Access::Read, "W1092", "600", {}, 6, {4, 6}, {}},
    {"double-word read D1100", Access::Read, "D1100", "123456", {}, 10, {4, 6, 8, 10}, {}},
    {"byte write B1011", Access::Write, "B1011", "99", {{1011, 99}}, 5, {}, {{3, 0x03FF}}},
    {"word write W1092",
     Access::Write,
     "W1092",
     "700",
     {{1092, 0xBC}, {1093, 0x02}},
     8,
     {},
     {{3, 0x04FF}, {6, 0x04FF}}},
    // Read handshake, the read of byte 120 (0xA1), write handshake, the byte with bit 3 set.
    {"bit write B120.3", Access::Write, "B120.3", "1", {{120, 0xA9}}, 9, {4}, {{7, 0x00FF}}},
    {"passcode write W1298",
     Access::SecretWrite,
     "W1298",
     "42947", // 0xA7C3: bytes that appear nowhere else on the line
     {{1298, 0xC3}, {1299, 0xA7}},
     8,
     {},
     {{3, 0x05FF}, {6, 0x05FF}}},
};

enum class Fault { Held, Spoiled };

// A byte pattern without 0xFF, so that a stray 0xFF shows.
std::uint8_t pattern(int address)
{
    return static_cast<std::uint8_t>((address * 131 + 7) % 251);
}

void seed(board::BoardMemory& memory)
{
    for (int a = 0; a < 65536; ++a)
        memory.setByte(static_cast<std::uint16_t>(a), pattern(a));
    memory.setWord(1092, 600);
    memory.setDword(1100, 123456);
    memory.setByte(1011, 5);
    memory.setByte(120, 0xA1);
    memory.setWord(1298, 1234);
    memory.setWord(98, 4660); // read by the next operation
}

struct Outcome {
    std::string value;                           // "right", "failed" or "WRONG ..."
    std::map<std::uint16_t, std::uint8_t> stray; // bytes changed outside the target
    std::string next;                            // "right" or "WRONG ..."
    std::string dialogs;                         // boxes shown, if any
};

std::string hex(int v)
{
    std::ostringstream out;
    out << std::hex << std::uppercase << v;
    return out.str();
}

Outcome run(const Operation& op, Fault fault, int position)
{
    LinkRig rig;
    seed(rig.memory);
    rig.goOnline();
    auto expected = rig.memory.bytes();
    for (const auto& [address, value] : op.after)
        expected[address] = value;

    auto& faults = rig.protocol.faults();
    if (fault == Fault::Held) {
        faults.holdReplyAt = position;
        faults.holdReplyMs = 1100;
    } else {
        faults.wrongEchoes = 1;
        faults.wrongEchoesFrom = position;
    }

    TraceLog trace;
    trace.attach(rig.link, rig.clock);
    Outcome out;
    const bool faulted = [&] {
        if (op.access == Access::Read) {
            const std::string got = rig.link.RSRead(op.address);
            const bool visible = rig.link.LastReadRefused() || rig.link.CommError;
            if (got == op.value)
                out.value = "right";
            else if (got == "0" && visible)
                out.value = "failed";
            else
                out.value = "WRONG " + got;
            return visible;
        }
        if (op.access == Access::Write)
            rig.link.RSWrite(op.address, op.value);
        else
            rig.link.RSWriteSecret(op.address, op.value);
        return rig.link.LastWriteFailed() || rig.link.LastReadRefused() || rig.link.CommError;
    }();

    bool targetRight = true;
    for (const auto& [address, value] : op.after)
        targetRight = targetRight && rig.memory.byte(address) == value;
    if (op.access != Access::Read)
        out.value = targetRight && !faulted ? "done" : faulted ? "failed" : "WRONG target";
    for (int a = 0; a < 65536; ++a) {
        const auto at = static_cast<std::uint16_t>(a);
        if (op.after.count(at) == 0 && rig.memory.byte(at) != expected[at])
            out.stray[at] = rig.memory.byte(at);
    }
    if (op.access == Access::SecretWrite)
        for (const auto& e : trace.entries)
            if (!e.hidden && (e.value == 0xC3 || e.value == 0xA7))
                out.value += " (the trace shows a secret byte)";
    for (const auto& p : rig.prompter.prompts)
        out.dialogs += (out.dialogs.empty() ? "" : ", ") + p.text.substr(0, p.text.find('\r'));

    faults = {};
    const std::string next = rig.link.RSRead("W98");
    out.next = next == "4660" && !rig.link.CommError ? "right" : "WRONG " + next;
    return out;
}

std::string strayText(const Outcome& o)
{
    std::string s;
    for (const auto& [address, value] : o.stray)
        s += (s.empty() ? "" : " ") + ("B" + std::to_string(address) + "=" + hex(value));
    return s.empty() ? "-" : s;
}

TEST(InStep, EveryBytePositionWithAHeldOrSpoiledReply)
{
    const bool print = std::getenv("KOLVEN_POSITION_TABLE") != nullptr;
    int wrongValues = 0, strayBytes = 0, wrongNext = 0;
    for (const auto& op : kOperations) {
        for (Fault fault : {Fault::Held, Fault::Spoiled}) {
            for (int position = 1; position <= op.positions; ++position) {
                const bool dataReply =
                    std::find(op.dataReplies.begin(), op.dataReplies.end(), position) != op.dataReplies.end();
                const char* faultName = fault == Fault::Held ? "held 1.1 s" : "spoiled";
                if (fault == Fault::Spoiled && dataReply) {
                    // A read's data byte has no echo: nothing on the wire can tell it was spoiled.
                    if (print)
                        std::cout << op.name << " | " << faultName << " | " << position
                                  << " | data byte, no echo: not checked\n";
                    continue;
                }
                SCOPED_TRACE(std::string(op.name) + ", reply " + std::to_string(position) + " " + faultName);
                const Outcome o = run(op, fault, position);
                if (print)
                    std::cout << op.name << " | " << faultName << " | " << position << " | " << o.value << " | "
                              << strayText(o) << " | " << o.next << (o.dialogs.empty() ? "" : " | " + o.dialogs)
                              << "\n";
                wrongValues += o.value.rfind("WRONG", 0) == 0;
                strayBytes += static_cast<int>(o.stray.size());
                wrongNext += o.next != "right";

                EXPECT_TRUE(o.value == "right" || o.value == "done" || o.value == "failed") << o.value;
                std::map<std::uint16_t, std::uint8_t> allowed;
                if (auto it = op.heldStray.find(position); fault == Fault::Held && it != op.heldStray.end())
                    for (const auto& [address, value] : o.stray)
                        if (address == it->second)
                            allowed[address] = value;
                EXPECT_EQ(o.stray, allowed) << strayText(o);
                EXPECT_EQ(o.next, "right");
                EXPECT_EQ(o.dialogs, "");
            }
        }
    }
    if (print)
        std::cout << "wrong values " << wrongValues << ", stray bytes " << strayBytes << ", wrong next operations "
                  << wrongNext << "\n";
}

// The late reply, the reply to the resent 0xFF behind it, then the read again from
// a handshake whose 0x55 has nothing after it.
TEST(InStep, LateRepliesAreDrainedAndTheReadIsMadeAgain)
{
    LinkRig rig;
    rig.memory.setWord(1092, 600);
    rig.goOnline();
    TraceLog trace;
    trace.attach(rig.link, rig.clock);
    const auto start = rig.clock.now();
    rig.protocol.faults().holdReplyAt = 4; // the first data byte
    rig.protocol.faults().holdReplyMs = 1100;
    EXPECT_EQ(rig.link.RSRead("W1092"), "600");
    EXPECT_EQ(trace.text(), ">FF <55 >01 <55 >04 <04 >44 >FF <58 <55 "
                            ">FF <55 >01 <55 >04 <04 >44 <58 >04 <04 >45 <02");
    EXPECT_EQ(trace.entries[7].at - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(trace.entries[8].at - start, std::chrono::milliseconds(1100));
    EXPECT_FALSE(rig.link.CommError);
    EXPECT_FALSE(rig.link.LastReadRefused());
    EXPECT_TRUE(rig.prompter.prompts.empty());
}

// A board whose every reply is late: under the first time-out every value is right;
// past it no value is taken, and the failure shows.
TEST(InStep, EveryReplyLate)
{
    for (int ms : {900, 1100}) {
        SCOPED_TRACE(ms);
        LinkRig rig;
        rig.memory.setWord(1092, 600);
        rig.protocol.faults().replyDelayMs = ms;
        rig.open();
        const std::string value = rig.link.RSRead("W1092");
        if (ms < 1000) {
            EXPECT_EQ(value, "600");
            EXPECT_FALSE(rig.link.CommError);
            EXPECT_TRUE(rig.prompter.prompts.empty());
        } else {
            EXPECT_EQ(value, "0");
            EXPECT_TRUE(rig.link.CommError);
            EXPECT_EQ(rig.prompter.titles(), std::vector<std::string>{"WARNING - Communication Error!"});
            ASSERT_FALSE(rig.prompter.prompts.empty());
            EXPECT_EQ(rig.prompter.prompts[0].text, "Cannot Set PLC Mode Within Target Board.");
        }
    }
}

} // namespace
} // namespace kolven::test
