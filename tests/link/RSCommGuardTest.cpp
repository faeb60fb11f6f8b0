/*
 * The link refuses calls that arrive while another is in progress, and its byte trace hides secret
 * data. The guard tests re-enter the link from the prompter's `during` hook, which runs while a
 * box is up and the outer call has not returned, and check that nothing was sent, shown or
 * changed. The trace tests attach a log to the link and compare the bytes in both directions, with
 * their values as well as their text.
 */
#include "tests/support/LinkRig.h"
#include "tests/support/TestNames.h"
#include "tests/support/TestPorts.h"
#include "tests/support/TraceLog.h"

#include <gtest/gtest.h>

using kolven::test::LinkRig;
using kolven::test::TraceLog;

namespace {

// Every public link call, made while another is in progress, and what it
// must give back as a failed access.
void expectEveryCallRefused(RSComm& link, kolven::SerialPort& port)
{
    // The checks mean something just inside a running call, so this comes first. A refused call
    // hands back its failure value at once: "0" for a read, -1 for the firmware revision and
    // "-9999" for the two PLS values.
    EXPECT_TRUE(link.Busy());
    EXPECT_EQ(link.RSRead("W98"), "0");
    link.RSWrite("W98", "5");
    link.RSWriteSecret("W1298", "5");
    link.RSWrite("W98", "-5"); // would show a box if it ran
    link.OpenRSComm(port);
    link.CloseRSComm();
    EXPECT_EQ(link.FaultCode(), 0);
    EXPECT_EQ(link.FirmwareRev(), -1);
    EXPECT_EQ(link.PLSPos(), "-9999");
    EXPECT_EQ(link.PLSScaleFactor(), "-9999");
}

TEST(Guard, CallsDuringTheTimeoutDialogReturnAtOnceTouchingNothing)
{
    LinkRig bench;
    bench.goOnline();
    bench.protocol.faults().silent = true;
    std::string logAtDialog;
    bool commErrorAtDialog = false;
    // -1 means the hook has not run. It keeps a later box from repeating the checks, and it makes
    // the final comparison with 0 fail if no box ever came up.
    int nestedBoxes = -1;
    bench.prompter.during = [&](const kolven::test::Prompt&) {
        if (nestedBoxes >= 0)
            return;
        logAtDialog = bench.log();
        commErrorAtDialog = bench.link.CommError;
        auto before = bench.clock.now();
        auto boxes = bench.prompter.prompts.size();
        expectEveryCallRefused(bench.link, bench.port);
        nestedBoxes = static_cast<int>(bench.prompter.prompts.size() - boxes);
        EXPECT_EQ(bench.log(), logAtDialog);
        EXPECT_EQ(bench.link.CommError, commErrorAtDialog);
        // The clock must not have moved, which shows that the refused calls did not wait for a
        // reply or a timeout.
        EXPECT_EQ(bench.clock.now(), before);
        EXPECT_TRUE(bench.port.isOpen());
    };
    bench.link.RSRead("W98");
    EXPECT_EQ(nestedBoxes, 0);
    // The fault is already set when the dialog appears, so code that runs during the box sees the
    // link as failed.
    EXPECT_TRUE(commErrorAtDialog);
    EXPECT_FALSE(bench.link.Busy());
}

// 256 does not fit in the byte B7, so the entry is stopped before anything is sent. The single
// recorded box shows that the negative write inside the hook raised none of its own.
TEST(Guard, CallsDuringAnEntryAlertAreRefusedToo)
{
    LinkRig bench;
    bench.goOnline();
    bool ran = false;
    bench.prompter.during = [&](const kolven::test::Prompt& box) {
        if (box.title != "ENTRY ALERT" || ran)
            return;
        ran = true;
        expectEveryCallRefused(bench.link, bench.port);
        EXPECT_FALSE(bench.link.CommError) << "a refused call leaves CommError as it was";
    };
    bench.link.RSWrite("B7", "256");
    EXPECT_TRUE(ran);
    EXPECT_EQ(bench.prompter.prompts.size(), 1u);
    EXPECT_EQ(bench.log(), "");
    EXPECT_FALSE(bench.link.Busy());
    EXPECT_EQ(bench.link.RSRead("B7"), "0");
    EXPECT_NE(bench.log(), "") << "the link works again after the box";
}

// The trace is attached before going online, so the first FF and 55 belong to opening the link.
// The write then has its own handshake, the command 02, the address 00 07 and the data 09, the
// last three echoed by the board.
TEST(Trace, ShowsEveryByteWithItsDirection)
{
    LinkRig bench;
    TraceLog trace;
    trace.attach(bench.link, bench.clock);
    bench.goOnline();
    bench.link.RSWrite("B7", "9");
    std::string bytes;
    for (const auto& entry : trace.entries) {
        bytes += entry.direction;
        bytes += std::to_string(entry.value) + " ";
    }
    EXPECT_EQ(trace.text(), ">FF <55 >FF <55 >02 <55 >00 <00 >07 <07 >09 <09");
    EXPECT_EQ(bytes, ">255 <85 >255 <85 >2 <85 >0 <0 >7 <7 >9 <9 ");
}

TEST(Trace, SecretWriteHidesItsDataBytes)
{
    LinkRig bench;
    bench.goOnline();
    TraceLog trace;
    trace.attach(bench.link, bench.clock);

    // Address 1298 is 0x0512. The low data byte goes there and the high one to 0x0513, and both
    // the byte sent and its echo are masked, as the echo would give the value away.
    bench.link.RSWriteSecret("W1298", "4321"); // 0x10E1
    EXPECT_EQ(bench.memory.word(1298), 4321);
    EXPECT_EQ(trace.text(), ">FF <55 >02 <55 >05 <05 >12 <12 >** <** >05 <05 >13 <13 >** <**");
    for (const auto& entry : trace.entries)
        EXPECT_TRUE(entry.value != 0xE1 && entry.value != 0x10) << "byte " << int(entry.value) << " reached the trace";

    trace.entries.clear();
    bench.link.RSWrite("W1298", "4321");
    // No handshake or command comes first here, because the link is still in write mode from the
    // call before.
    EXPECT_EQ(trace.text(), ">05 <05 >12 <12 >E1 <E1 >05 <05 >13 <13 >10 <10") << "an ordinary write shows all";
}

// A single bit is set by reading the byte, changing it and writing it back: 0x3C with bit 0 set is
// 0x3D. The board answers the low address byte with the content, so that reply has to be masked
// too.
TEST(Trace, SecretBitWriteHidesTheByteItReads)
{
    LinkRig bench;
    bench.goOnline();
    bench.memory.setByte(7, 0x3C);
    TraceLog trace;
    trace.attach(bench.link, bench.clock);
    bench.link.RSWriteSecret("B7.0", "1");
    EXPECT_EQ(bench.memory.byte(7), 0x3D);
    EXPECT_EQ(trace.text(), ">FF <55 >01 <55 >00 <00 >07 <** >FF <55 >02 <55 >00 <00 >07 <07 >** <**");
    // The hidden bytes carry no value: neither the byte read nor the byte written reaches the trace.
    std::string bytes;
    for (const auto& entry : trace.entries) {
        bytes += entry.direction;
        bytes += std::to_string(entry.value) + " ";
    }
    EXPECT_EQ(bytes, ">255 <85 >1 <85 >0 <0 >7 <0 >255 <85 >2 <85 >0 <0 >7 <7 >0 <0 ");
}

} // namespace
