/*
 * Drives whole program transfers through the frame and its progress window while a fault strikes
 * at a chosen moment, then checks what is left behind. Each data row names a fault and its
 * expected outcome; the test body fills the board memory, goes on line, takes a snapshot, arms the
 * injector and only then starts the job. The snapshot must come after going on line and before the
 * job, because the memory checks are differences against it. Download replays the expected writes
 * onto a copy of the snapshot, while upload expects no change on the board and rebuilds the hex
 * file from its bytes.
 */
#include "FaultMatrix.h"
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/frmDownloadProg.h"
#include "tests/support/ProgramFiles.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace kolven::test;
using kolven::Answer;

namespace {

constexpr int kRecords = 32;     // from 0x4000 on
// Counted from zero: 0x4000 + 16 * 16 = 0x4100, so records 0 to 15 lie before the fault and 15
// more follow it.
constexpr int kFaultRecord = 16; // 0x4100
constexpr int kIdent = 61424;    // 0xEFF0: ident, then checksum and revision

const char* const kAskBox = "Program Download: You are about to download \"JOB7.qpx\" to the K6290.||Do you wish to "
                            "continue?";
const char* const kCommBox = "WARNING - Communication Error!: Cannot Communicate with Target Board.|Verify RS-232 "
                             "Cable is Connected Between|COMM Port and PROG Port.";
// The expected texts are the box title, a colon and a space, then the message, because they are
// compared whole with what boxes() returns.
const char* const kChecksum = "Program Download: Checksum Error, Program Download Halted!";
const char* const kNoIdent = "Program Download: Could Not Send Program Ident and Revision to PLC!";
const char* const kNotComplete = "Program Download: Program Download Not Complete!";
const char* const kUploadDone = "Program Upload: Program Upload Complete!";
const char* const kUploadFailed = "Program Upload: Program Upload Not Complete!||HEX file not created.";

// Where in the download the fault is set up.
enum class Where { Records, IdentRead, Preparation, IdentWrite, Checksum };

// Pads to two digits but does not cut longer values, so callers pass 0 to 0xFF: 10 gives "0A",
// while 0x100 would give three digits.
QString hex2(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Lets QTest carry the enum through addColumn and QFETCH. The macro specialises a Qt template, so
// it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Where)

// Program download (the File menu command and its progress window) and upload
// (the progress window in upload mode) with a fault at a chosen point: the
// boxes, the on-line state, the whole board memory and the files written.
class ProgramFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every data row, so each row starts with a new harness and no fault,
    // prompt or memory byte carries over from the row before.
    void init() { h = std::make_unique<FrameHarness>(); }
    void cleanup() { h.reset(); }

    void download_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Where>("where");
        QTest::addColumn<QStringList>("expectedBoxes"); // after the two questions; a success says none
        QTest::addColumn<bool>("online");
        // -1 means the board was never touched. 0 or more means its ident was cleared first, and
        // that many records from 0x4000 on were stored.
        QTest::addColumn<int>("recordsStored");
        QTest::addColumn<int>("identBytes"); // ident, checksum and revision bytes written

        QTest::newRow("no fault") << Fault::None << Where::Records << QStringList{} << true << kRecords << 10;
        // The failure comes while the board is only being read, so -1 makes the test expect an
        // unchanged memory.
        QTest::newRow("silent at identity read")
            << Fault::Silent << Where::IdentRead << QStringList{kCommBox, kCommBox} << false << -1 << 0;
        QTest::newRow("wrong echo once at B8181")
            << Fault::WrongEchoOnce << Where::Preparation << QStringList{} << true << kRecords << 10;
        // At this step even two wrong echoes leave the download complete; at the ident write
        // below, two of them end it.
        QTest::newRow("wrong echo twice at B8181")
            << Fault::WrongEchoTwice << Where::Preparation << QStringList{} << true << kRecords << 10;
        // Only records 0 to 15 count as stored: the interrupted record must leave none of its
        // bytes in memory.
        QTest::newRow("silent in a record")
            << Fault::Silent << Where::Records << QStringList{kChecksum, kCommBox} << false << kFaultRecord << 0;
        // The injector has nothing to do here, as the wrong reply comes from the protocol's own
        // setting. The record itself was stored before its checksum was refused, hence 16 + 1 =
        // 17.
        QTest::newRow("wrong checksum") << Fault::None << Where::Checksum << QStringList{kChecksum} << false
                                        << kFaultRecord + 1 << 0;
        QTest::newRow("checksum held 0.9 s")
            << Fault::Hold900 << Where::Records << QStringList{} << true << kRecords << 10;
        // With the row above, this brackets the wait for a checksum: a reply after 0.9 s is
        // accepted, one after 1.1 s halts the job although record 16 is already in memory.
        QTest::newRow("checksum held 1.1 s")
            << Fault::Hold1100 << Where::Records << QStringList{kChecksum} << false << kFaultRecord + 1 << 0;
        QTest::newRow("hang-up in a record")
            << Fault::HangUp << Where::Records << QStringList{kChecksum} << false << kFaultRecord << 0;
        QTest::newRow("silent at ident write")
            << Fault::Silent << Where::IdentWrite << QStringList{kCommBox, kNoIdent, kNotComplete} << false << kRecords
            << 0;
        QTest::newRow("wrong echo twice at ident write")
            << Fault::WrongEchoTwice << Where::IdentWrite << QStringList{kNoIdent, kNotComplete} << false << kRecords
            << 1; // the board took the first ident byte written (the second character) both times
        QTest::newRow("hang-up at ident write")
            << Fault::HangUp << Where::IdentWrite << QStringList{kNoIdent, kNotComplete} << false << kRecords << 0;
    }

    void download()
    {
        QFETCH(Fault, fault);
        QFETCH(Where, where);
        QFETCH(QStringList, expectedBoxes);
        QFETCH(bool, online);
        QFETCH(int, recordsStored);
        QFETCH(int, identBytes);
        // Only these two faults cut a record short. A wrong or late checksum comes after the
        // record is complete, so the board is not left waiting for more bytes.
        const bool midRecord = (fault == Fault::Silent || fault == Fault::HangUp) && where == Where::Records;

        // A filler other than zero makes both the clearing of the ident and each zero written
        // later show up as a change.
        for (int i = 0; i < 10; ++i)
            h->memory.setByte(static_cast<std::uint16_t>(kIdent + i), 0xEE);
        // Also nonzero, so that the download's zeroing of this byte can be seen in the comparison.
        h->memory.setByte(8176, 7);
        h->goOnline();
        ProgramFileSet wanted;
        wanted.hex = hexImage(0x4000, kRecords);
        h->dialogs.openAnswers.push_back(QString::fromStdString(writeProgram(h->folder, "JOB7", wanted)));
        h->prompter.answer("Program Backup", Answer::No);
        h->prompter.answer("Program Download", Answer::Yes);
        h->prompter.answer("Program Download - [AB1]", Answer::Yes);
        const Memory before = h->memory.bytes();

        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        switch (where) {
        case Where::Records:
            // -1 matches no byte value, so the point is picked by the address alone, which reads
            // 4100H during record 16.
            injector.arm(fault, -1, 1, [] { return gRSComm->CurrentProgramAdd() == "4100H"; });
            break;
        case Where::IdentRead:
            // 61424, 61425 and 61426 share the high byte 0xEF, so the third one sent belongs to
            // 61426.
            injector.arm(fault, 0xEF, 3); // the high byte of B61426
            break;
        case Where::Preparation:
            injector.arm(fault, 0x1F, 1); // B8181 (0x1FF5): the reply to its low byte
            break;
        case Where::IdentWrite:
            // 0xEF also goes out when the ident is read, so the condition holds the fault back
            // until the ident is being written.
            injector.arm(fault, 0xEF, 1, [] { return gRSComm->WritingIdent(); });
            break;
        case Where::Checksum:
            // The setting counts records from one, so 17 is the record with index 16.
            h->protocol.faults().wrongChecksumRecord = kFaultRecord + 1;
            break;
        }
        const auto startedAt = h->clock.now();
        h->frame->mnuFileDownloadProgram_Click();
        QVERIFY(h->clock.now() - startedAt <= kLongestJob);

        QStringList all = boxes(h->prompter);
        QVERIFY(all.size() >= 2);
        QVERIFY(all.takeFirst().startsWith(QStringLiteral("Program Backup: ")));
        QCOMPARE(all.takeFirst(), QString::fromLatin1(kAskBox));
        // A failed identity read ends the job before this question is asked, so its box must not
        // be expected there.
        if (where != Where::IdentRead) {
            QVERIFY(!all.isEmpty());
            QVERIFY(all.takeFirst().startsWith(QStringLiteral("Program Download - [AB1]: ")));
        }
        QCOMPARE(all, expectedBoxes);
        QCOMPARE(gRSComm->OnlineMode, online);
        QCOMPARE(h->modePanel(), online ? QStringLiteral("ONLINE") : QStringLiteral("COMM FAULT"));
        QVERIFY(!gRSComm->Busy());
        QVERIFY(!gRSComm->InProgramMode());
        // Halted inside a record, the board waits for the rest of it: only a reset takes it out.
        QCOMPARE(h->protocol.inDownloadMode(), midRecord);

        // Replays the download in its own order: clearing, then records, then ident. Later steps
        // overwrite earlier ones at the ident addresses, so the order of these blocks matters.
        Memory expected = before;
        if (recordsStored >= 0) {
            // Once the board is touched its ident is cleared, before anything else.
            for (int i = 0; i < 10; ++i)
                expected[static_cast<std::size_t>(kIdent + i)] = 0;
            expected[8181] = 86;
            expected[8176] = 0;
        }
        for (int r = 0; r < recordsStored; ++r) {
            const auto bytes = imageRecordBytes(r);
            for (std::size_t i = 0; i < bytes.size(); ++i)
                expected[0x4000 + 16 * static_cast<std::size_t>(r) + i] = bytes[i];
        }
        // Written after the image, the first character last.
        const std::uint8_t ident[10] = {'A', 'B', '1', 0, 0, 0, 0, 0, 0x3C, 5};
        const int order[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
        // With identBytes 1 only order[0] = 1 is applied: 'B' at 61425, while 61424 stays 0. A
        // partly written ident thus never has its first character.
        for (int n = 0; n < identBytes; ++n)
            expected[static_cast<std::size_t>(kIdent + order[n])] = ident[order[n]];
        // Both sides are differences from the same snapshot, so a stray write anywhere in memory
        // fails as surely as a missing one.
        QCOMPARE(memoryChanges(before, h->memory.bytes()), memoryChanges(before, expected));

        // The cable put back (and the board reset): the next switch to on line finds the board.
        h->protocol.faults().silent = false;
        // Without the reset the board would still be in download mode, waiting for the rest of
        // record 16, when the frame tries to go on line.
        if (midRecord)
            h->protocol.reset();
        h->frame->mnuViewOnline_Click();
        QVERIFY(gRSComm->OnlineMode);
        QVERIFY(!gRSComm->CommError);
    }

    void upload_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("expectedBoxes");
        QTest::addColumn<bool>("written");

        QTest::newRow("no fault") << Fault::None << QStringList{kUploadDone} << true;
        QTest::newRow("silent") << Fault::Silent << QStringList{kCommBox, kUploadFailed} << false;
        QTest::newRow("pulled and put back") << Fault::PulledAndBack << QStringList{kCommBox, kUploadDone} << true;
        // One wrong echo is enough to fail an upload, and without a communication box; the
        // download's preparation step gets past two.
        QTest::newRow("wrong echo once") << Fault::WrongEchoOnce << QStringList{kUploadFailed} << false;
        QTest::newRow("held 0.9 s") << Fault::Hold900 << QStringList{kUploadDone} << true;
        // Unlike the download's checksum, a reply held for 1.1 s does not end an upload.
        QTest::newRow("held 1.1 s") << Fault::Hold1100 << QStringList{kUploadDone} << true;
        QTest::newRow("hang-up") << Fault::HangUp << QStringList{kUploadFailed} << false;
    }

    // The hex file is written only when every byte was read, and then holds the board's bytes.
    void upload()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, expectedBoxes);
        QFETCH(bool, written);

        // Gives neighbouring bytes different values, cut to 8 bits: 0x2000 holds 0x03, 0x2001
        // holds 0x0A. A shifted or skipped byte then shows in the file.
        for (int a = 0x2000; a < 0x4000; ++a)
            h->memory.setByte(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a * 7 + 3));
        h->goOnline();
        ProgramFileSet wanted;
        wanted.qpx = "4\r\n"; // uploads 0x2000..0x3FFF
        // Known old content, so a failed upload can be shown to have left the existing file alone.
        wanted.hex = "old\r\n";
        const std::string qpx = writeProgram(h->folder, "JOB", wanted);
        // The window is opened directly here instead of through a menu command, so the test itself
        // sets the file and the upload mode before the window runs.
        gRSComm->UploadFile(qpx);
        gRSComm->InUploadMode = true;
        const Memory before = h->memory.bytes();
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        // After the address low byte of 0x3000: the next reply is the echo of 0x30 for 0x3001.
        injector.arm(fault, 0x00, 1, [] { return gRSComm->CurrentProgramAdd() == "3000H"; });
        {
            frmDownloadProg window(*gRSComm, h->clock, h->frame.get());
            window.SetTransferMode(1);
            const auto startedAt = h->clock.now();
            window.exec();
            QVERIFY(h->clock.now() - startedAt <= kLongestJob);
        }
        QCOMPARE(boxes(h->prompter), expectedBoxes);
        // In these rows the link stays on line exactly when the file is written, so one column
        // serves both checks.
        QCOMPARE(gRSComm->OnlineMode, written);
        QVERIFY(!gRSComm->Busy());
        QCOMPARE(memoryChanges(before, h->memory.bytes()), QString());

        QFile file(h->path(QStringLiteral("JOB.hex")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!written) {
            QCOMPARE(lines, QStringList{QStringLiteral("old")});
            return;
        }
        // 0x2000 / 16 = 512 data records, plus the end record.
        QCOMPARE(lines.size(), 0x2000 / 16 + 1);
        for (int r = 0; r < 0x2000 / 16; ++r) {
            const int address = 0x2000 + 16 * r;
            QString record = QStringLiteral(":10") + hex2(address >> 8) + hex2(address & 0xFF) + QStringLiteral("00");
            // An Intel HEX checksum covers length, address, type and data; the type is 00 and adds
            // nothing.
            int sum = 0x10 + (address >> 8) + (address & 0xFF);
            for (int i = 0; i < 16; ++i) {
                const int byte = h->memory.byte(static_cast<std::uint16_t>(address + i));
                record += hex2(byte);
                sum += byte;
            }
            // Two's complement of the sum's low byte. For 0x2000 the sum is 0x30 + 888 = 0x3A8, so
            // the record ends in 0x100 - 0xA8 = 0x58. The outer mask turns 0x100 into 00 when the
            // low byte is zero.
            record += hex2((0x100 - (sum & 0xFF)) & 0xFF);
            QCOMPARE(lines[r], record);
        }
        QCOMPARE(lines.last(), QStringLiteral(":00000001FF"));
    }

private:
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(ProgramFaultMatrix)
#include "tst_programfaults.moc"
