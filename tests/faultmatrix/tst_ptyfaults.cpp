#include "FaultMatrix.h"
#include "QtTestMain.h"
#include "ScriptedDialogs.h"

#include "base/ProgramFolder.h"
#include "board/StateFile.h"
#include "link/Address.h"
#include "link/PosixSerialPort.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/frame/StatusPanel.h"
#include "shell/frame/ViewTable.h"
#include "shell/frame/frmMDIMain.h"
#include "tests/support/BoardProcess.h"
#include "tests/support/ModuleState.h"
#include "tests/support/TempFolder.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace kolven::test;
using kolven::Answer;

namespace {

constexpr int kFaultElement = 40; // D1116 (0x045C), in the middle of the shift data
// The low byte of 0x045C. Elements 1 to 39 are complete when it is sent, and no data of element 40
// has passed yet.
constexpr int kTrigger = 0x5C;

const char* const kErrorBox = "KOLVEN: Error Processing Request||Process Not Complete";

// A 'D' element takes two words, each low byte first: value % 10000, then value / 10000. For
// 123456 the words are 3456 and 12, and 12 * 10000 + 3456 gives the value back. Other kinds are a
// single word.
int valueIn(const Memory& memory, int index)
{
    const auto address = kolven::decodeAddress(gDataSet.Addresses[static_cast<std::size_t>(index)]);
    const auto word = [&memory](int a) {
        return memory[static_cast<std::size_t>(a)] | memory[static_cast<std::size_t>(a + 1)] << 8;
    };
    return address->kind == 'D' ? word(address->byte + 2) * 10000 + word(address->byte) : word(address->byte);
}

// The reverse of valueIn(). For 2001 a 'D' element gets the words 2001 and 0, so its upper word is
// overwritten too.
void store(Memory& memory, int index, int value)
{
    const auto address = kolven::decodeAddress(gDataSet.Addresses[static_cast<std::size_t>(index)]);
    if (address->kind == 'D') {
        putWord(memory, address->byte, value % 10000);
        putWord(memory, address->byte + 2, value / 10000);
    } else {
        putWord(memory, address->byte, value);
    }
}

} // namespace

// The cable pulled in the middle of a data-set transfer over a real line:
// kolven-board on a pty hangs up and its device goes away, then comes back as
// a new device behind the same name. The board keeps its memory in a state
// file, so the whole 64 KiB is compared from before the board started serving
// the window to after it stopped.
class PtyFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        resetModuleState();
        previousFolder = kolven::programFolder();
        kolven::setProgramFolder(folder.path());
        statePath = folder.file("board.state");
        // The prompter is a member and outlives a data row, so the boxes of the row before must be
        // dropped.
        prompter.prompts.clear();
    }
    // The window goes first because it uses the port and the board behind it. This also tidies up
    // when a failed check has left the test early.
    void cleanup()
    {
        frame.reset();
        board.reset();
        kolven::setProgramFolder(previousFolder);
        resetModuleState();
    }

    void cablePulledAndPutBack_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("download") << false;
    }

    void cablePulledAndPutBack()
    {
        QFETCH(bool, upload);
        // A first run leaves the factory memory in the state file; the board serving the window starts from it.
        startBoard();
        const Memory before = stopBoard();
        startBoard();
        openFrame();
        frame->mnuViewOnline_Click();
        QVERIFY(gRSComm->OnlineMode);

        for (int i = 1; i <= 121; ++i)
            gDataSet.Values[static_cast<std::size_t>(i)] = upload ? -i : 2000 + i;
        const DataSetRecord working = gDataSet;
        bool pulled = false;
        // A download reads the board for its comparison before the question: the cable is pulled in the download.
        std::atomic<bool> armed = upload;
        prompter.during = [&](const Prompt& prompt) {
            if (prompt.title == "Data Download")
                armed = true;
        };
        gRSComm->setTrace([&](char direction, std::uint8_t value, bool) {
            if (direction == '>' && value == kTrigger && armed && !pulled) {
                pulled = true;
                QCOMPARE(board->control("unplug"), std::string("ok"));
            }
        });
        const std::string device = board->device();
        if (upload) {
            prompter.answer("Data Upload", Answer::Yes);
            frame->mnuFileUploadData_Click(kolven::kSelectShift);
        } else {
            prompter.answer("Data Download", Answer::Yes);
            frame->mnuFileDownloadData_Click(kolven::kSelectShift);
        }
        gRSComm->setTrace(nullptr);
        prompter.during = {};

        QVERIFY(pulled);
        QStringList shown = boxes(prompter);
        QVERIFY(!shown.isEmpty());
        shown.removeFirst(); // the question
        QCOMPARE(shown, QStringList{kErrorBox});
        QVERIFY(gRSComm->CommError);
        QVERIFY(!QFile::exists(QString::fromStdString(device)));
        if (upload) {
            for (int i = 1; i <= 121; ++i)
                QCOMPARE(gDataSet.Values[static_cast<std::size_t>(i)], i < kFaultElement ? valueIn(before, i) : -i);
        } else {
            QCOMPARE(gDataSet, working);
        }

        // Put back: a new device behind the same name; going on line finds the board again.
        const std::string replugged = board->control("replug");
        QVERIFY2(replugged.rfind("ok ", 0) == 0, replugged.c_str());
        frame->mnuViewOffline_Click();
        frame->mnuViewOnline_Click();
        QVERIFY(gRSComm->OnlineMode && !gRSComm->CommError);
        QCOMPARE(frame->statusPanel(2)->text(), QStringLiteral("ONLINE"));
        frame.reset();

        Memory expected = before;
        if (!upload) {
            for (int i = 1; i < kFaultElement; ++i)
                store(expected, i, 2000 + i);
        }
        const Memory after = stopBoard();
        QCOMPARE(memoryChanges(before, after), memoryChanges(before, expected));
    }

private:
    void startBoard()
    {
        board = std::make_unique<BoardProcess>(std::vector<std::string>{"--state", statePath, "--speed", "0"});
        QVERIFY2(board->started(), board->errors().c_str());
        QCOMPARE(board->control("pause"), std::string("ok"));
    }
    Memory stopBoard()
    {
        Memory out{};
        [[maybe_unused]] const auto status = board->stop();
        board.reset();
        kolven::board::BoardMemory memory;
        const auto error = kolven::board::StateFile(statePath).load(memory);
        if (error)
            qWarning("%s", error->c_str());
        out = memory.bytes();
        return out;
    }
    void openFrame()
    {
        port.setDevicePath(board->linkPath());
        kolven::FrameServices services;
        services.port = &port;
        services.prompter = &prompter;
        services.clock = &clock;
        services.dialogs = &dialogs;
        kolven::ViewTable views;
        for (std::size_t i = 0; i < views.size(); ++i)
            views[i] = {QStringLiteral("view"), [](QWidget* parent) { return new QLabel(parent); }};
        frame = std::make_unique<frmMDIMain>(views, std::move(services));
        frame->backgroundTimer()->stop();
        frame->trendTimer()->stop();
    }

    TempFolder folder;
    std::string previousFolder;
    std::string statePath;
    std::unique_ptr<BoardProcess> board;
    kolven::SystemClock clock;
    ScriptedPrompter prompter{clock};
    ScriptedDialogs dialogs;
    kolven::PosixSerialPort port;
    // Declared last and so destroyed first, before the port, prompter, clock and dialogs it has
    // pointers to.
    std::unique_ptr<frmMDIMain> frame;
};

KOLVEN_QTEST_MAIN(PtyFaultMatrix)
#include "tst_ptyfaults.moc"
