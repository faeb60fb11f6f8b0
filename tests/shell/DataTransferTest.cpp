/*
 * Moves data sets between the program and a simulated board, and checks which elements are moved,
 * in what order, and how a transfer ends. A transfer is started with a kind and the highest
 * element index, then driven one element per step() until step() returns false, and only then is
 * the result read. Uploads fill the global data set from board memory and downloads go the other
 * way; the tests compare the record, the memory, the decoded port traffic and the prompts shown.
 * Faults are injected after the link is up. The last tests cover the questions asked before a
 * transfer and the globals they set.
 */
#include "ShellTestSupport.h"

#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/ProcessDataSet.h"
#include "tests/support/TestPorts.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>

namespace kolven::test {
namespace {

// The transfer is bound to gDataSet for the whole test: values a test puts there after the fixture
// is built are the ones a download sends, and an upload overwrites them.
class TransferTest : public LinkFixture {
protected:
    // Runs a transfer to its end, one step per turn, with a bound on the turns.
    ProcessDataSet::Result run(int kind)
    {
        transfer.start(kind, gMaxDataIndex);
        for (int turns = 0; transfer.step(); ++turns)
            if (turns > 1000)
                ADD_FAILURE() << "the transfer does not end";
        return transfer.result();
    }

    // Lists the byte addresses written, in the order they went out and with repeats kept. A word
    // or double word shows up as several byte addresses, so the list is longer than the number of
    // elements.
    std::vector<int> writtenAddresses()
    {
        std::vector<int> out;
        for (const auto& a : decodeHostTraffic(port.log()))
            if (a.write)
                out.push_back(a.address);
        return out;
    }

    ProcessDataSet transfer{link, prompter, gDataSet};
};

TEST(TransferKinds, ElementOrderProgressAndTexts)
{
    auto setup = transferElements(kUploadSetup, 137);
    // Set-up data is element 0 followed by elements 122 to 137, so 1 + 16 = 17. Shift data is the
    // 121 elements between them, 1 to 121, and the two together make the 138 of a full transfer.
    ASSERT_EQ(setup.size(), 17u);
    EXPECT_EQ(setup.front(), 0);
    EXPECT_EQ(setup[1], 122);
    EXPECT_EQ(setup.back(), 137);
    EXPECT_EQ(transferElements(kDownloadSetup, 137), setup);
    EXPECT_EQ(transferElements(kDownloadShift, 137).size(), 121u);
    EXPECT_EQ(transferElements(kUploadShift, 137).front(), 1);
    EXPECT_EQ(transferElements(kUploadAll, 137).size(), 138u);
    // A number that is no transfer kind gives an empty list.
    EXPECT_TRUE(transferElements(3, 137).empty());

    // The progress maximum is not simply the length of the element list: set-up data has 17
    // elements but a maximum of 21. For shift data and for all data the two agree, at 121 and 138.
    EXPECT_EQ(transferProgressMaximum(kUploadSetup, 137), 21);
    EXPECT_EQ(transferProgressMaximum(kDownloadShift, 137), 121);
    EXPECT_EQ(transferProgressMaximum(kDownloadAll, 137), 138);
    EXPECT_EQ(transferStatusText(kUploadSetup), "Uploading Set-up Data, Please Standby");
    EXPECT_EQ(transferStatusText(kDownloadSetup), "Downloading Set-Up Data, Please Standby");
    EXPECT_EQ(transferStatusText(kUploadShift), "Uploading Shift Data, Please Standby");
    EXPECT_EQ(transferStatusText(kDownloadShift), "Downloading Shift Data, Please Standby");
    EXPECT_EQ(transferStatusText(kUploadAll), "Uploading, Please Standby");
    EXPECT_EQ(transferStatusText(kDownloadAll), "Downloading, Please Standby");
}

TEST_F(TransferTest, UploadOfSetupDataReadsTheSeventeenAddressesInOrder)
{
    goOnline();
    memory.setByte(1011, 7);
    memory.setWord(1092, 612);
    memory.setWord(834, 33);
    memory.setWord(1020, 99); // shift data stays out of a set-up upload
    EXPECT_EQ(run(kUploadSetup), ProcessDataSet::Result::Completed);

    // The log is still empty once the link is up, so these are the transfer's own accesses.
    std::vector<int> read;
    for (const auto& a : decodeHostTraffic(port.log()))
        read.push_back(a.address);
    // The order is that of the elements, not of the addresses: B1011 is element 0 and comes first,
    // while W830 to W834 are elements 135 to 137 and come last. The 10 bytes and 7 words make 24
    // byte addresses.
    EXPECT_EQ(read, byteAddressesOf({"B1011", "W1092", "W1094", "W1096", "W1004", "B1003", "B1000", "B1001", "B1002",
                                     "B1010", "B1006", "B1007", "B1008", "B1009", "W830", "W832", "W834"}));
    EXPECT_EQ(gDataSet.Values[0], 7);
    EXPECT_EQ(gDataSet.Values[122], 612);
    // Nothing was put at W1094, so this is the board's zero, stored like any other value.
    EXPECT_EQ(gDataSet.Values[123], 0);
    EXPECT_EQ(gDataSet.Values[137], 33);
    EXPECT_EQ(gDataSet.Values[1], 0);
    // The upload changes gDataSet alone; the saved copy keeps its 600, so the two now differ.
    EXPECT_EQ(gSavedDataSet.Values[122], 600);
    EXPECT_EQ(transfer.done(), 17);
    EXPECT_TRUE(prompter.prompts.empty());
}

TEST_F(TransferTest, DownloadOfShiftDataWritesInElementOrder)
{
    goOnline();
    for (int i = 1; i <= 121; ++i)
        gDataSet.Values[i] = i;
    // 123456 does not fit 16 bits, so the check at 1116 fails if just one half of the double word
    // is written.
    gDataSet.Values[40] = 123456;
    EXPECT_EQ(run(kDownloadShift), ProcessDataSet::Result::Completed);

    auto written = writtenAddresses();
    // An address that was never written gets the position past the end, which would pass as
    // "later". The memory checks below show that 1112 really was written.
    auto firstWrite = [&](int address) { return std::find(written.begin(), written.end(), address) - written.begin(); };
    // Elements 40 to 42 do not follow the addresses: element 40 is at 1116 and element 42 at 1112,
    // so the board gets 1116 and 1120 before 1112.
    EXPECT_LT(firstWrite(1116), firstWrite(1120));
    EXPECT_LT(firstWrite(1120), firstWrite(1112));
    EXPECT_LT(firstWrite(1108), firstWrite(1116));
    EXPECT_EQ(memory.dword(1116), 123456u);
    EXPECT_EQ(memory.dword(1112), 42u);
    EXPECT_EQ(memory.word(1020), 1);
    EXPECT_EQ(memory.dword(1304), 121u);
    // Element 122 holds 600 in the data set, so a set-up value sent by mistake would show here.
    EXPECT_EQ(memory.word(1092), 0); // set-up data stays out of a shift download
}

TEST_F(TransferTest, UploadAllThenDownloadAllRestoresTheBoard)
{
    goOnline();
    auto reference = factoryDataSet(gVersionTag);
    // The values stay below 250, so they fit the byte elements too, and no two of the 138 are
    // equal, so swapped elements are noticed. Element 7, for example, gets 259 % 250 = 9.
    for (int i = 0; i <= 137; ++i)
        reference.Values[i] = (i * 37) % 250;
    // Element 37 is a double word; this value needs more than 16 bits of it.
    reference.Values[37] = 123456789;
    // A second transfer over the same link fills the board from the reference, so gDataSet can get
    // these values only through the upload below.
    ProcessDataSet fill(link, prompter, reference);
    fill.start(kDownloadAll, gMaxDataIndex);
    while (fill.step()) {
    }
    const auto before = memory.bytes();

    EXPECT_EQ(run(kUploadAll), ProcessDataSet::Result::Completed);
    EXPECT_EQ(gDataSet.Values, reference.Values);
    // With the board cleared, the download alone has to bring back the bytes copied before the
    // upload.
    memory.bytes().fill(0);
    EXPECT_EQ(run(kDownloadAll), ProcessDataSet::Result::Completed);
    EXPECT_TRUE(memory.bytes() == before);
    EXPECT_TRUE(prompter.prompts.empty());
}

// A reply held past the time-out at every reply of a download: the byte that brings
// the board back in step may land where nothing was to be written. A stray byte in an
// element of the download is put right (written again, or overwritten by its own
// element later); every other one is in strayBytes(). So the board ends as after a
// clean download except for the bytes reported, each holding what the report says.
TEST(TransferStrays, EveryByteABackInStepLeftIsPutRightOrReported)
{
    for (const int kind : {kDownloadSetup, kDownloadAll}) {
        SCOPED_TRACE(kind);
        auto values = factoryDataSet("KOLVEN_R2.1.3");
        for (int i = 0; i <= 137; ++i)
            values.Values[static_cast<std::size_t>(i)] = (i * 37 + 11) % 250;
        // What the board holds after a download without faults, taken on a rig of its own; each
        // run below is compared with it byte by byte.
        std::vector<std::uint8_t> clean;
        {
            LinkRig rig;
            ASSERT_TRUE(rig.goOnline());
            ProcessDataSet transfer(rig.link, rig.prompter, values);
            transfer.start(kind, kMaxDataIndex);
            while (transfer.step()) {
            }
            ASSERT_EQ(transfer.result(), ProcessDataSet::Result::Completed);
            clean.assign(rig.memory.bytes().begin(), rig.memory.bytes().end());
        }
        int reported = 0;
        // Each turn holds back one reply, the first, then the second and so on, on a fresh rig, so
        // that strays of one run cannot be taken for those of another. The number of replies is
        // not known beforehand: the loop ends at the first position where no fault was injected.
        for (int position = 1;; ++position) {
            LinkRig rig;
            ASSERT_TRUE(rig.goOnline());
            rig.protocol.faults().holdReplyAt = position;
            rig.protocol.faults().holdReplyMs = 1100;
            ProcessDataSet transfer(rig.link, rig.prompter, values);
            transfer.start(kind, kMaxDataIndex);
            while (transfer.step()) {
            }
            if (rig.protocol.stats().faultsInjected == 0)
                break; // past the last reply
            SCOPED_TRACE(position);
            EXPECT_EQ(transfer.result(), ProcessDataSet::Result::Completed);
            // Keyed by address, so when a byte is reported more than once the last report counts.
            std::map<std::uint16_t, std::uint8_t> strays;
            for (const auto& stray : transfer.strayBytes())
                strays[stray.address] = stray.value;
            reported += static_cast<int>(strays.size());
            // The whole board memory is compared, not just the elements' addresses, since a stray
            // byte may land outside them.
            for (std::size_t a = 0; a < clean.size(); ++a) {
                const auto address = static_cast<std::uint16_t>(a);
                if (auto it = strays.find(address); it != strays.end()) {
                    EXPECT_EQ(rig.memory.byte(address), it->second) << "byte " << a << " as reported";
                } else {
                    EXPECT_EQ(int(rig.memory.byte(address)), int(clean[a])) << "byte " << a << " unreported";
                }
            }
        }
        // Setting this environment variable prints how many strays were reported; it changes no
        // check.
        if (std::getenv("KOLVEN_POSITION_TABLE"))
            std::cout << (kind == kDownloadSetup ? "download setup" : "download all") << ": " << reported
                      << " stray bytes reported" << std::endl;
    }
}

TEST_F(TransferTest, CancelStopsAfterTheElementInProgress)
{
    goOnline();
    memory.setWord(1020, 5);
    memory.setWord(1092, 77);
    transfer.start(kUploadAll, gMaxDataIndex);
    // Ten steps handle elements 0 to 9. Element 1 is among them and gets its 5, while element 122
    // is far from reached.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(transfer.step());
    transfer.cancel();
    const auto trafficAtCancel = port.log().size();
    EXPECT_FALSE(transfer.step());
    EXPECT_EQ(transfer.result(), ProcessDataSet::Result::Cancelled);
    EXPECT_EQ(transfer.done(), 10);
    EXPECT_EQ(port.log().size(), trafficAtCancel);
    EXPECT_EQ(gDataSet.Values[1], 5);     // done before the cancel
    EXPECT_EQ(gDataSet.Values[122], 600); // never reached
    EXPECT_TRUE(prompter.prompts.empty());
    // A cancelled transfer stays ended; a further step does not take it up again.
    EXPECT_FALSE(transfer.step());
}

TEST_F(TransferTest, FaultMidTransferEndsWithErrorProcessingRequest)
{
    goOnline();
    for (int i = 0; i <= 137; ++i)
        memory.setByte(static_cast<std::uint16_t>(1000 + i), 0);
    memory.setWord(1022, 8);
    memory.setWord(1024, 9);
    gDataSet.Values[3] = 1234;
    gDataSet.Values[4] = 4321;
    transfer.start(kUploadShift, gMaxDataIndex);
    ASSERT_TRUE(transfer.step()); // element 1
    protocol.faults().silent = true;
    gDataSet.Values[2] = 555;
    int steps = 0;
    while (transfer.step())
        ASSERT_LT(++steps, 5);
    EXPECT_EQ(transfer.result(), ProcessDataSet::Result::Failed);
    // The element that failed is counted as well: element 1 was read and element 2 was tried.
    EXPECT_EQ(transfer.done(), 2);
    EXPECT_EQ(gDataSet.Values[2], 555);  // a failed read stores no value
    EXPECT_EQ(gDataSet.Values[3], 1234); // the rest is not touched
    EXPECT_EQ(gDataSet.Values[4], 4321);
    ASSERT_FALSE(prompter.prompts.empty());
    // The link may show boxes of its own about the silent board first, so the transfer's message
    // is looked for at the end.
    const auto& last = prompter.prompts.back();
    EXPECT_EQ(last.title, "KOLVEN");
    EXPECT_EQ(last.text, "Error Processing Request\r\n\r\nProcess Not Complete");
    EXPECT_EQ(last.buttons, Buttons::Ok);
    EXPECT_EQ(last.icon, Icon::Exclamation);
}

TEST_F(TransferTest, CommFaultBeforeTheStartMovesNothing)
{
    goOnline();
    link.CommError = true;
    EXPECT_EQ(run(kDownloadSetup), ProcessDataSet::Result::Failed);
    EXPECT_EQ(transfer.done(), 0);
    EXPECT_TRUE(port.log().empty());
    // No access was tried, so the transfer's own message is the only box.
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].text, "Error Processing Request\r\n\r\nProcess Not Complete");
}

TEST_F(TransferTest, StepsWaitWhileTheLinkIsBusy)
{
    goOnline();
    transfer.start(kUploadAll, gMaxDataIndex);
    ASSERT_TRUE(transfer.step());
    protocol.faults().silent = true;
    int doneInside = -1;
    bool innerStep = false;
    // The callback runs while RSRead is still under way, with its warning on show. A step made
    // from there must return true, or the transfer would be taken for ended, but must leave the
    // element count at 1. The starting values -1 and false make the test fail if the callback is
    // never reached.
    prompter.during = [&](const Prompt& p) {
        if (p.title == "WARNING - Communication Error!") {
            innerStep = transfer.step();
            doneInside = transfer.done();
        }
    };
    link.RSRead("W10");
    EXPECT_TRUE(innerStep);
    EXPECT_EQ(doneInside, 1);
}

// A board that refuses every access to the addresses 0x0400..0x04FF: the echo of
// the high address byte 0x04 comes back as another byte, every time.
class RefusingHighByte final : public kolven::test::PortInFront {
public:
    explicit RefusingHighByte(SerialPort& inner) : PortInFront(inner) {}
    bool writeByte(std::uint8_t value) override
    {
        m_sent = value;
        return m_inner.writeByte(value);
    }
    std::optional<std::uint8_t> readByte(const Deadline& deadline) override
    {
        auto reply = m_inner.readByte(deadline);
        // The port sees bytes without their meaning, so the echo of any 0x04 is changed, also that
        // of a low address byte or of data. Values used with this port should therefore contain no
        // byte 0x04; 777, for example, is 0x0309.
        if (reply && m_sent == 0x04 && *reply == 0x04)
            return std::uint8_t{0x05};
        return reply;
    }

private:
    std::uint8_t m_sent = 0;
};

// W1092 (element 122, 0x0444) is refused: the upload stops there, the element
// keeps its value, and the box says the transfer is not complete.
TEST_F(TransferTest, UploadStopsAtAReadTheBoardRefused)
{
    RefusingHighByte refusing{port};
    // Opened through the refusing port instead of goOnline(), so that the link's traffic passes
    // through it.
    link.OpenRSComm(refusing);
    ASSERT_TRUE(link.OnlineMode);
    memory.setByte(1011, 7);
    memory.setWord(1094, 55);
    gDataSet.Values[122] = 612;
    const DataSetRecord before = gDataSet;
    EXPECT_EQ(run(kUploadSetup), ProcessDataSet::Result::Failed);
    EXPECT_EQ(gDataSet.Values[0], 7);
    EXPECT_EQ(gDataSet.Values[122], 612) << "a refused read is no value";
    EXPECT_EQ(gDataSet.Values[123], before.Values[123]) << "the upload stopped at the refused element";
    // Element 0 at B1011 (0x03F3) lies below the refused range and is read; the refused element
    // 122 is counted too, which makes 2.
    EXPECT_EQ(transfer.done(), 2);
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].title, "KOLVEN");
    EXPECT_EQ(prompter.prompts[0].text, "Error Processing Request\r\n\r\nProcess Not Complete");
}

TEST_F(TransferTest, DownloadStopsAtAWriteTheBoardRefused)
{
    struct Case {
        const char* name;
        std::string address0; // element 0's address
        int done;             // elements handled when it stops
    } cases[] = {{"word write refused twice", "B1011", 2}, {"bit whose byte cannot be read", "B1093.2", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig bench;
        ModuleState state{bench.link, bench.port};
        RefusingHighByte refusing{bench.port};
        bench.link.OpenRSComm(refusing);
        ASSERT_TRUE(bench.link.OnlineMode);
        gDataSet.Addresses[0] = c.address0;
        gDataSet.Values[0] = 1;
        // Element 123 is at W1094, right after the refused one; 777 would appear there if the
        // download went on.
        gDataSet.Values[123] = 777;
        ProcessDataSet download{bench.link, bench.prompter, gDataSet};
        download.start(kDownloadSetup, gMaxDataIndex);
        for (int turns = 0; download.step(); ++turns)
            ASSERT_LT(turns, 50);
        EXPECT_EQ(download.result(), ProcessDataSet::Result::Failed);
        EXPECT_EQ(download.done(), c.done);
        EXPECT_EQ(bench.memory.word(1094), 0) << "nothing after the refused element is written";
        ASSERT_FALSE(bench.prompter.prompts.empty());
        EXPECT_EQ(bench.prompter.prompts.back().text, "Error Processing Request\r\n\r\nProcess Not Complete");
    }
}

// Unlike a refusal by the board, a value the link itself turns down does not end the transfer: one
// alert is shown, W1092 keeps its 0 and the next element is sent.
TEST_F(TransferTest, NegativeValueIsRefusedByTheLinkAndTheDownloadGoesOn)
{
    goOnline();
    gDataSet.Values[122] = -5;
    gDataSet.Values[123] = 777;
    EXPECT_EQ(run(kDownloadSetup), ProcessDataSet::Result::Completed);
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].title, "ENTRY ALERT");
    EXPECT_EQ(memory.word(1094), 777);
    EXPECT_EQ(memory.word(1092), 0);
}

TEST_F(TransferTest, ElementsWithoutAnAddressAreNotSent)
{
    goOnline();
    gDataSet.Addresses[137].clear();
    gDataSet.Values[137] = 9;
    // A marker in a byte the download must leave alone; both the memory and the traffic are
    // checked.
    memory.setByte(32, 0xA5);
    EXPECT_EQ(run(kDownloadAll), ProcessDataSet::Result::Completed);
    // The element without an address still counts as handled, so the count reaches the full 138.
    EXPECT_EQ(transfer.done(), 138);
    EXPECT_EQ(memory.byte(32), 0xA5);
    for (int address : writtenAddresses())
        EXPECT_NE(address, 32);
}

TEST_F(TransferTest, UploadCommandSetsTheUploadTimeOnlyWhenItGoesAhead)
{
    auto now = [] { return std::string("18/12/2025 10:30:00"); };
    gUploadNOW = "before";
    // No answer was queued, and the prompter then does not say Yes: the command gives no kind and
    // the upload time stays as it was.
    EXPECT_EQ(uploadCommand(kSelectSetup, prompter, now), std::nullopt); // answered No
    EXPECT_EQ(gUploadNOW, "before");
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].title, "Data Upload");
    EXPECT_EQ(prompter.prompts[0].text, "You are about to Upload Data from the PLC\r\n\r\nDo You Wish to Continue?");
    EXPECT_EQ(prompter.prompts[0].icon, Icon::Question);

    prompter.answerNext(Answer::Yes);
    EXPECT_EQ(uploadCommand(kSelectAll, prompter, now), kUploadAll);
    EXPECT_EQ(gUploadNOW, "18/12/2025 10:30:00");

    gUploadNOW.clear();
    // Uploads made for a save or an export ask nothing, so the number of prompts stays at 2, yet
    // the upload time is set again.
    EXPECT_EQ(uploadCommand(kSelectAllForSave, prompter, now), kUploadAll);
    EXPECT_EQ(uploadCommand(kSelectShiftForExport, prompter, now), kUploadShift);
    EXPECT_EQ(prompter.prompts.size(), 2u);
    EXPECT_EQ(gUploadNOW, "18/12/2025 10:30:00");
}

TEST_F(TransferTest, DownloadCommandAndTheSwitchToOnlineQuestion)
{
    prompter.answerNext(Answer::Yes);
    EXPECT_EQ(downloadCommand(kSelectShift, prompter), kDownloadShift);
    EXPECT_EQ(prompter.prompts[0].title, "Data Download");
    // An empty gFileNameTitle is worded as "the unnamed data set"; once a title is set, it appears
    // in the question and in the closing text.
    EXPECT_EQ(
        prompter.prompts[0].text,
        "You are about to download Shift Data from the unnamed data set to the PLC\r\n\r\nDo You Wish to Continue?");
    gFileNameTitle = "line3.sdt";
    prompter.answerNext(Answer::Yes);
    EXPECT_EQ(downloadCommand(kSelectSetup, prompter), kDownloadSetup);
    EXPECT_EQ(prompter.prompts[1].text,
              "You are about to download Set-up Data from line3.sdt to the PLC\r\n\r\nDo You Wish to Continue?");
    EXPECT_EQ(transferDoneText(kDownloadSetup), "Set-up data downloaded from line3.sdt");
    EXPECT_EQ(transferDoneText(kUploadAll), "All data uploaded from the PLC");
    gFileNameTitle.clear();
    EXPECT_EQ(downloadCommand(kSelectAll, prompter), std::nullopt);

    gTransferMode = 0;
    bool wentOnline = false;
    // The link was never opened here, so the question comes up. Without a Yes, neither the
    // callback runs nor gTransferMode changes.
    EXPECT_FALSE(TransferData(kDownloadShift, link, prompter, [&] { wentOnline = true; }));
    EXPECT_EQ(prompter.prompts.back().title, "Program Offline");
    EXPECT_EQ(prompter.prompts.back().text,
              "Program is Currently OFFLINE\r\n\r\nDo You Wish to Switch to ONLINE MODE to Continue?");
    EXPECT_FALSE(wentOnline);
    EXPECT_EQ(gTransferMode, 0);

    prompter.answerNext(Answer::Yes);
    // The callback just sets a flag and the link stays closed, yet the result is true: after a
    // Yes, TransferData does not depend on the link having come up.
    EXPECT_TRUE(TransferData(kDownloadShift, link, prompter, [&] { wentOnline = true; }));
    EXPECT_TRUE(wentOnline);
    EXPECT_EQ(gTransferMode, kDownloadShift);
}

} // namespace
} // namespace kolven::test
