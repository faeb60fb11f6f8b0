#include "FaultMatrix.h"
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/Address.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace kolven::test;
using kolven::Answer;

namespace {

// Element 40 of the shift data is D1116 (0x045C): the fault hits the reply to
// the byte the link sends after the address low byte 0x5C, in the middle of
// the transfer: the high byte of 1117 in a read, the first data byte in a write.
constexpr int kFaultElement = 40;
constexpr int kTrigger = 0x5C;
constexpr int kFirst = 1;
constexpr int kLast = 121;

const char* const kUploadBox = "Data Upload: You are about to Upload Data from the PLC||Do You Wish to Continue?";
// The download's question after the board was read for the comparison.
const char* const kDownloadBox =
    "Data Download: 121 of 121 elements differ from the board.||You are about to download Shift Data from the "
    "unnamed data set to the PLC||Do You Wish to Continue?";
const char* const kUnreadBox =
    "Data Download: The board's values could not be read, so they could not be compared with the data set.||You "
    "are about to download Shift Data from the unnamed data set to the PLC||Do You Wish to Continue?";
const char* const kCommBox = "WARNING - Communication Error!: Cannot Communicate with Target Board.|Verify RS-232 "
                             "Cable is Connected Between|COMM Port and PROG Port.";
const char* const kErrorBox = "KOLVEN: Error Processing Request||Process Not Complete";

// Puts `value` where element `index` lives, as the board stores it.
void store(Memory& memory, int index)
{
    const auto address = kolven::decodeAddress(gDataSet.Addresses[static_cast<std::size_t>(index)]);
    const int value = gDataSet.Values[static_cast<std::size_t>(index)];
    if (address->kind == 'D') {
        putWord(memory, address->byte, value % 10000);
        putWord(memory, address->byte + 2, value / 10000);
    } else {
        putWord(memory, address->byte, value);
    }
}

int boardValue(int index)
{
    return 100 + index;
}

} // namespace

// Data-set upload and download (frmProcessing, started from the File menu) with
// a fault in the middle: what the user is told, the link's state, what the
// board's memory and the working data set hold afterwards.
class DataSetFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    void init() { h = std::make_unique<FrameHarness>(); }
    void cleanup() { h.reset(); }

    void upload_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("expectedBoxes");
        QTest::addColumn<bool>("commError");
        // Whether element 40 and the rest arrived; otherwise they keep what they held.
        QTest::addColumn<bool>("complete");

        const QStringList failed{kUploadBox, kErrorBox};
        QTest::newRow("no fault") << Fault::None << QStringList{kUploadBox} << false << true;
        QTest::newRow("silent") << Fault::Silent << QStringList{kUploadBox, kCommBox, kErrorBox} << true << false;
        QTest::newRow("pulled and put back")
            << Fault::PulledAndBack << QStringList{kUploadBox, kCommBox} << false << true;
        QTest::newRow("wrong echo once") << Fault::WrongEchoOnce << failed << false << false;
        QTest::newRow("held 0.9 s") << Fault::Hold900 << QStringList{kUploadBox} << false << true;
        QTest::newRow("held 1.1 s") << Fault::Hold1100 << QStringList{kUploadBox} << false << true;
        QTest::newRow("hang-up") << Fault::HangUp << failed << true << false;
    }

    void upload()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, expectedBoxes);
        QFETCH(bool, commError);
        QFETCH(bool, complete);

        for (int i = kFirst; i <= kLast; ++i) {
            gDataSet.Values[static_cast<std::size_t>(i)] = boardValue(i);
            store(h->memory.bytes(), i);
            gDataSet.Values[static_cast<std::size_t>(i)] = -i; // what the working set held before
        }
        h->goOnline();
        const Memory before = h->memory.bytes();
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        injector.arm(fault, kTrigger);
        h->prompter.answer("Data Upload", Answer::Yes);
        const auto startedAt = h->clock.now();
        h->frame->mnuFileUploadData_Click(kolven::kSelectShift);
        QVERIFY(h->clock.now() - startedAt <= kLongestJob);

        QCOMPARE(boxes(h->prompter), expectedBoxes);
        QCOMPARE(gRSComm->CommError, commError);
        QCOMPARE(injector.fired(), fault == Fault::None ? 0 : 1);
        QCOMPARE(memoryChanges(before, h->memory.bytes()), QString());
        // Every element holds the board's value or, from the one that failed on, its own: never a guess.
        for (int i = kFirst; i <= kLast; ++i) {
            const bool arrived = i < kFaultElement || complete;
            QCOMPARE(gDataSet.Values[static_cast<std::size_t>(i)], arrived ? boardValue(i) : -i);
        }
        QVERIFY(!gRSComm->Busy());
    }

    void download_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("expectedBoxes");
        QTest::addColumn<bool>("commError");
        QTest::addColumn<int>("lastWritten"); // the last element that reached the board whole
        QTest::addColumn<QString>("partial"); // bytes of the next element that reached the board

        const QStringList failed{kDownloadBox, kErrorBox};
        QTest::newRow("no fault") << Fault::None << QStringList{kDownloadBox} << false << kLast << QString();
        QTest::newRow("silent") << Fault::Silent << QStringList{kDownloadBox, kCommBox, kErrorBox} << true
                                << kFaultElement - 1 << QString();
        QTest::newRow("pulled and put back")
            << Fault::PulledAndBack << QStringList{kDownloadBox, kCommBox} << false << kLast << QString();
        QTest::newRow("wrong echo once") << Fault::WrongEchoOnce << QStringList{kDownloadBox} << false << kLast
                                         << QString();
        // The board took the first data byte both times before its echo went wrong.
        QTest::newRow("wrong echo twice")
            << Fault::WrongEchoTwice << failed << false << kFaultElement - 1 << QStringLiteral("1116=80");
        QTest::newRow("held 0.9 s") << Fault::Hold900 << QStringList{kDownloadBox} << false << kLast << QString();
        QTest::newRow("held 1.1 s") << Fault::Hold1100 << QStringList{kDownloadBox} << false << kLast << QString();
        QTest::newRow("hang-up") << Fault::HangUp << failed << true << kFaultElement - 1 << QString();
    }

    void download()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, expectedBoxes);
        QFETCH(bool, commError);
        QFETCH(int, lastWritten);
        QFETCH(QString, partial);

        for (int i = kFirst; i <= kLast; ++i)
            gDataSet.Values[static_cast<std::size_t>(i)] = 1000 + 7 * i;
        gDataSet.Values[kFaultElement] = 123456; // 0x0D80, 0x000C
        const DataSetRecord working = gDataSet;
        h->goOnline();
        const Memory before = h->memory.bytes();
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        // The board is read for the comparison before the question; the fault is for the download after it.
        h->prompter.during = [&](const Prompt& prompt) {
            if (prompt.title == "Data Download")
                injector.arm(fault, kTrigger);
        };
        h->prompter.answer("Data Download", Answer::Yes);
        const auto startedAt = h->clock.now();
        h->frame->mnuFileDownloadData_Click(kolven::kSelectShift);
        h->prompter.during = {};
        QVERIFY(h->clock.now() - startedAt <= kLongestJob);

        QCOMPARE(boxes(h->prompter), expectedBoxes);
        QCOMPARE(gRSComm->CommError, commError);
        Memory expected = before;
        for (int i = kFirst; i <= lastWritten; ++i)
            store(expected, i);
        QString changes = memoryChanges(before, expected);
        if (!partial.isEmpty())
            changes += (changes.isEmpty() ? QString() : QStringLiteral(" ")) + partial;
        QCOMPARE(memoryChanges(before, h->memory.bytes()), changes);
        QCOMPARE(gDataSet, working);
        QVERIFY(!gRSComm->Busy());
    }

    void compareBeforeDownload_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("expectedBoxes");
        QTest::addColumn<bool>("commError");

        const QString oneUnread =
            QString::fromLatin1(kDownloadBox)
                .replace(QStringLiteral("board."), QStringLiteral("board (1 could not be read)."));
        QTest::newRow("no fault") << Fault::None << QStringList{kDownloadBox} << false;
        QTest::newRow("silent") << Fault::Silent << QStringList{kCommBox, kUnreadBox} << true;
        QTest::newRow("pulled and put back") << Fault::PulledAndBack << QStringList{kCommBox, kDownloadBox} << false;
        QTest::newRow("wrong echo once") << Fault::WrongEchoOnce << QStringList{oneUnread} << false;
        QTest::newRow("held 0.9 s") << Fault::Hold900 << QStringList{kDownloadBox} << false;
        QTest::newRow("held 1.1 s") << Fault::Hold1100 << QStringList{kDownloadBox} << false;
        QTest::newRow("hang-up") << Fault::HangUp << QStringList{kUnreadBox} << true;
    }

    // A fault while the board is read for the comparison before a download: the
    // question says what could not be read, and No downloads nothing.
    void compareBeforeDownload()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, expectedBoxes);
        QFETCH(bool, commError);

        for (int i = kFirst; i <= kLast; ++i)
            gDataSet.Values[static_cast<std::size_t>(i)] = 1000 + 7 * i;
        h->goOnline();
        const Memory before = h->memory.bytes();
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        injector.arm(fault, kTrigger);
        h->prompter.answer("Data Download", Answer::No);
        const auto startedAt = h->clock.now();
        h->frame->mnuFileDownloadData_Click(kolven::kSelectShift);
        QVERIFY(h->clock.now() - startedAt <= kLongestJob);

        QCOMPARE(boxes(h->prompter), expectedBoxes);
        QCOMPARE(gRSComm->CommError, commError);
        QCOMPARE(injector.fired(), fault == Fault::None ? 0 : 1);
        QCOMPARE(memoryChanges(before, h->memory.bytes()), QString());
        QVERIFY(!gRSComm->Busy());
    }

    void fileAfterUpload_data()
    {
        QTest::addColumn<bool>("save"); // Save, or Export Shift Data
        QTest::addColumn<Fault>("fault");
        for (bool save : {true, false}) {
            for (Fault fault : {Fault::None, Fault::Silent, Fault::WrongEchoOnce, Fault::HangUp}) {
                const QString name = (save ? QStringLiteral("save, ") : QStringLiteral("export, ")) + faultName(fault);
                QTest::newRow(qPrintable(name)) << save << fault;
            }
        }
    }

    // Saving and exporting offer to upload first; a file is written only when
    // that upload went through, so it never holds a value the board did not give.
    void fileAfterUpload()
    {
        QFETCH(bool, save);
        QFETCH(Fault, fault);
        const QString path = h->path(save ? QStringLiteral("A.sdt") : QStringLiteral("shift.txt"));
        if (save) {
            h->dialogs.saveAnswers.push_back(path);
            h->frame->mnuFileSaveAs_Click(); // off line: no upload
        } else {
            h->writeFile(QStringLiteral("shift.txt"), "old\r\n");
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        for (int i = kFirst; i <= kLast; ++i) {
            gDataSet.Values[static_cast<std::size_t>(i)] = boardValue(i);
            store(h->memory.bytes(), i);
            gDataSet.Values[static_cast<std::size_t>(i)] = 0;
        }
        h->goOnline();
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        injector.arm(fault, kTrigger);
        h->prompter.answer("KOLVEN", Answer::Yes);
        if (save) {
            h->frame->mnuFileSave_Click();
        } else {
            h->dialogs.saveAnswers.push_back(path);
            h->frame->mnuFileExport_Click();
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        if (fault == Fault::None) {
            QVERIFY(after != before);
            QVERIFY(after.contains(QByteArray::number(boardValue(kFaultElement))));
        } else {
            QCOMPARE(after, before);
            QCOMPARE(boxes(h->prompter).last(), QString::fromLatin1(kErrorBox));
        }
    }

private:
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(DataSetFaultMatrix)
#include "tst_transferfaults.moc"
