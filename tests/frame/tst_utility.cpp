/*
 * Checks small helpers for program files, file names, dialog filters and widgets, then the about
 * and system information boxes, the focus ring, the disabled text colours and the choice of
 * program folder. The helpers are called directly with fixed inputs. The two box tests build a
 * whole frame, open the windows through the Help menu's action and find the controls by object
 * name. Tests that touch shared state, such as the application's palette, put it back themselves.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "app/FocusRingStyle.h"
#include "app/ProgramFolderSetup.h"
#include "app/ReadablePalette.h"
#include "shell/core/ProgramFile.h"
#include "shell/frame/FileFilter.h"
#include "shell/frame/frmAbout.h"
#include "shell/frame/frmSystemInfo.h"
#include "shell/frame/modUtility.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kolven::test;

// The shared small operations, the about box and seeding the program folder.
class UtilityTest : public QObject {
    Q_OBJECT
private slots:
    // The code is the character code of the first field's first character, after blanks and an
    // opening quote are skipped: E gives 69, and "1abc" gives 49 for its 1. A missing file, an
    // empty file and an empty first field all give 68, the code of D. In the row "other extension"
    // the caller asks for prog.hex, yet prog.QPX is read: the extension asked for is replaced, and
    // upper case is found too.
    void boardTypeCode_data()
    {
        QTest::addColumn<QString>("fileName"); // the program file written, empty for none
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("code");
        QTest::newRow("missing") << "" << QByteArray() << "prog.qpx" << 68;
        QTest::newRow("empty file") << "prog.qpx" << QByteArray() << "prog.qpx" << 68;
        QTest::newRow("unquoted") << "prog.qpx" << QByteArray("E,12,34\r\n") << "prog.qpx" << 69;
        QTest::newRow("quoted, blanks") << "prog.qpx" << QByteArray("  \"1abc\",x\r\n") << "prog.qpx" << 49;
        QTest::newRow("other extension") << "prog.QPX" << QByteArray("C\r\n") << "prog.hex" << 67;
        QTest::newRow("empty field") << "prog.qpx" << QByteArray(",x\r\n") << "prog.qpx" << 68;
    }
    void boardTypeCode()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, asked);
        QFETCH(int, code);
        // A new folder for each row, so the "missing" row cannot find a file left by another.
        QTemporaryDir dir;
        if (!fileName.isEmpty()) {
            // Local to this block, so the file is closed and its content flushed before the
            // function under test opens it.
            QFile file(dir.filePath(fileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(int(ProgramBoardTypeCode(dir.filePath(asked).toStdString())), code);
    }

    void siblingFileName()
    {
        QCOMPARE(SiblingFileName("/a/b/prog.qpx", "rev"), std::string("/a/b/prog.rev"));
        QCOMPARE(SiblingFileName("/a/b/prog", "hex"), std::string("/a/b/prog.hex"));
        // A relative name comes back absolute, resolved against the current folder; the two
        // absolute names above only have their extension replaced or added.
        const std::string relative = SiblingFileName("x/prog.qpx", "lcf");
        QCOMPARE(relative, QDir::current().filePath(QStringLiteral("x/prog.lcf")).toStdString());
    }

    void fileFilters()
    {
        // The input is description and pattern in turn, each ended by a bar. A description that
        // already shows its pattern in brackets is passed on as it is, otherwise the pattern is
        // appended: Text and *.txt become "Text (*.txt)".
        QCOMPARE(kolven::qtFileFilter(QStringLiteral("Setup Files(*.sdt)|*.sdt|")),
                 QStringLiteral("Setup Files(*.sdt)"));
        QCOMPARE(kolven::qtFileFilter(QStringLiteral("Text|*.txt|All|*.*|")),
                 QStringLiteral("Text (*.txt);;All (*.*)"));
        QCOMPARE(kolven::defaultSuffix(QStringLiteral("Setup Files(*.sdt)|*.sdt|")), QStringLiteral("sdt"));
        // A pattern of *.* names no particular extension, so there is no default suffix to add.
        QCOMPARE(kolven::defaultSuffix(QStringLiteral("All|*.*|")), QString());
    }

    void selectAllText()
    {
        QLineEdit field(QStringLiteral("1,234"));
        field.setCursorPosition(2);
        SelectAllText(&field);
        QCOMPARE(field.selectionStart(), 0);
        QCOMPARE(field.selectedText(), QStringLiteral("1,234"));
    }

    void centerForm()
    {
        QWidget form;
        form.resize(300, 200);
        CenterForm(&form);
        const QRect area = form.screen()->availableGeometry();
        const QRect frame = form.frameGeometry();
        // One pixel of play, because halving an odd width or height rounds.
        QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
    }

    void aboutBox()
    {
        FrameHarness h;
        h.action("mnuHelpAbout")->trigger();
        auto* about = h.frame->findChild<frmAbout*>();
        QVERIFY(about && about->isVisible());
        QVERIFY(!about->isModal());
        QCOMPARE(about->windowTitle(), QStringLiteral("About KOLVEN"));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("KOLVEN"));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 2.1.3"));
        QVERIFY(about->findChild<QLabel*>(QStringLiteral("lblTechSupport"))->text().startsWith("Technical Support:"));
        // A second request while the box is open must reuse it, hence the count of one.
        h.action("mnuHelpAbout")->trigger();
        QCOMPARE(h.frame->findChildren<frmAbout*>().size(), 1);
        QPointer<frmAbout> gone = about;
        about->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // The pointer clears itself when the box is deleted. Deletion may wait for the event loop,
        // so the check keeps processing events for up to two seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!gone, 2000);
    }

    // System Info: a block to copy, the board's ident read step by step when on line.
    void systemInfoBlock_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("off line") << false;
        QTest::newRow("on line") << true;
    }
    void systemInfoBlock()
    {
        QFETCH(bool, online);
        FrameHarness h;
        h.writeFile(QStringLiteral("Support/RSPort.cfg"), "1, 19200 \r\n");
        const char name[] = "PRESS1";
        // The name takes eight bytes, 61424 to 61431: six letters and two zeros. The test i < 6
        // also keeps the index inside the array, which has only seven characters with its
        // terminator.
        for (std::uint16_t i = 0; i < 8; ++i)
            h.memory.setByte(static_cast<std::uint16_t>(61424 + i), i < 6 ? static_cast<std::uint8_t>(name[i]) : 0);
        h.memory.setByte(61432, 58);
        h.memory.setByte(61433, 7);
        h.memory.setByte(8159, 12);
        if (online)
            h.goOnline();
        h.action("mnuHelpAbout")->trigger();
        auto* about = h.frame->findChild<frmAbout*>();
        about->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
        QVERIFY(h.prompter.prompts.empty());
        frmSystemInfo* info = about->systemInfo();
        QVERIFY(info && info->isVisible());
        // With the timer stopped, the test drives the reading itself and does not depend on
        // timing. Twenty steps are enough for the whole ident to arrive when on line.
        info->readTimer()->stop();
        for (int i = 0; i < 20; ++i)
            info->readStep();
        const QStringList lines = info->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Program: KOLVEN 2.1.3"));
        QCOMPARE(lines.value(1), QStringLiteral("Qt: %1").arg(QLatin1String(qVersion())));
        QVERIFY(lines.value(2).startsWith(QStringLiteral("Operating system: ")));
        // The label alone is 18 characters, so a name of at least three must follow it.
        QVERIFY(lines.value(2).size() > 20);
        QCOMPARE(lines.value(4), QStringLiteral("Port: 1, 19200 baud"));
        QVERIFY(lines.value(5).startsWith(QStringLiteral("Device: ")));
        QCOMPARE(lines.value(6), online ? QStringLiteral("Link: on line") : QStringLiteral("Link: off line"));
        // value() gives an empty string for a line that does not exist, so the off line row passes
        // whether the board line is blank or absent.
        QCOMPARE(lines.value(7),
                 online ? QStringLiteral("Board: PRESS1, revision 7, checksum 58, firmware 12") : QString());
        info->findChild<QPushButton*>(QStringLiteral("cmdCopy"))->click();
        QCOMPARE(QApplication::clipboard()->text(), info->text() + QLatin1Char('\n'));
    }

    // A button that has the keyboard's focus is ringed in the highlight colour.
    void focusRingIsDrawnInTheHighlightColour()
    {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("&Test Trip/Blow-off"), &window);
        auto* other = new QPushButton(QStringLiteral("Other"), &window);
        other->move(0, 40);
        FocusRingStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        button->setStyle(&style);
        window.show();
        window.activateWindow();
        // Keyboard focus and the palette's active colours apply only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QColor highlight = button->palette().color(QPalette::Active, QPalette::Highlight);
        // Counts highlight pixels along the second row from the top, where the ring's upper edge
        // runs. With focus they must cover more than half the button's width, without it less than
        // a quarter.
        const auto ringPixels = [&] {
            const QImage image = button->grab().toImage();
            int count = 0;
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, 1) == highlight ? 1 : 0;
            return count;
        };
        other->setFocus(Qt::TabFocusReason);
        const int unfocused = ringPixels();
        // The first button was created first and so comes before the other in the tab order;
        // stepping backwards brings the focus to it by keyboard.
        QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(button->hasFocus());
        QVERIFY2(ringPixels() > button->width() / 2, qPrintable(QString::number(ringPixels())));
        QVERIFY(unfocused < button->width() / 4);
        // The style is declared after the window and is destroyed before it, so the button must
        // let go of it first.
        button->setStyle(nullptr);
    }

    void disabledTextStaysReadable()
    {
        // Fusion's disabled grey on its window colour is about 1.7:1; the program raises it to 4.5:1.
        const QPalette before = QApplication::palette();
        QPalette faint = before;
        faint.setColor(QPalette::Disabled, QPalette::Window, QColor(239, 239, 239));
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            faint.setColor(QPalette::Disabled, role, QColor(190, 190, 190));
        QApplication::setPalette(faint);
        useReadableDisabledText(*qApp);
        const QPalette after = QApplication::palette();
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // the faint palette to later tests.
        QApplication::setPalette(before);
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            const QColor text = after.color(QPalette::Disabled, role);
            // Against a window grey of 239, a text grey of about 109 gives 4.5:1; the starting
            // grey of 190 is far above the limit of 120.
            QVERIFY2(text.lightness() < 120, qPrintable(text.name()));
            QVERIFY(text != after.color(QPalette::Active, role)); // still looks disabled
        }
    }

    void programFolderOfTheBuildTree()
    {
        // The build tree's program folder is the executable's own: it holds Support.
        QCOMPARE(chooseProgramFolder(), QCoreApplication::applicationDirPath());
    }
};

KOLVEN_QTEST_MAIN(UtilityTest)
#include "tst_utility.moc"
