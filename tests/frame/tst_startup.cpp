/*
 * Builds a new application frame for each test and checks its life from first state to shutdown,
 * with the harness supplying the port, the message boxes, the file dialogs and the child views. A
 * test acts on the frame, then reads the harness records (views created, prompts shown, dialogs
 * called, port log) and the global data sets. Answers to prompts and dialogs are queued before the
 * action that needs them, since the frame asks in the middle of that call. A finished shutdown
 * leaves gRSComm null, and a refused one leaves it set.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/StatusPanel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace kolven::test;

// Start-up, the command table, child views and shutdown of the frame.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row. The tests
    // change globals without putting them back: dataSetsShareNothing edits gDataSet, and
    // closeRightAfterStartAsksNothing later expects no save question. So a new harness has to
    // start from unmodified data.
    void init() { h = std::make_unique<FrameHarness>(); }
    void cleanup() { h.reset(); }

    // The other tests build on this state: off line, unnamed, view 0 shown, and data equal to both
    // the saved and the default set.
    void freshStart()
    {
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [unnamed]"));
        QCOMPARE(h->modePanel(), QStringLiteral("OFFLINE"));
        QCOMPARE(h->statusText(), QStringLiteral("System Message:"));
        QVERIFY(h->action("mnuViewOffline")->isChecked());
        QVERIFY(!h->action("mnuViewOnline")->isChecked());
        QVERIFY(!h->action("mnuEditPasscode")->isEnabled());
        QVERIFY(!h->action("mnuEditOfflineEditing")->isChecked());
        QCOMPARE(h->frame->backgroundTimer()->interval(), 500);
        // The timer's state at start is read from a flag the harness recorded, not from the timer
        // itself.
        QVERIFY(h->timerStartedActive);
        QVERIFY(gRSComm && !gRSComm->OnlineMode);
        QCOMPARE(h->port->log().size(), std::size_t(0)); // the port stays shut
        QVERIFY(!h->port->isOpen());

        // The list holds view indexes in order of creation, so a single 0 also proves that the
        // Main Display was not built twice.
        QCOMPARE(h->views.created, std::vector<int>{0});
        QCOMPARE(h->frame->currentView(), 0);
        QCOMPARE(h->frame->currentViewWidget()->windowTitle(), QStringLiteral("Main Display"));
        QVERIFY(h->frame->findChild<QMdiSubWindow*>()->isMaximized());

        QVERIFY(gNewFile);
        QCOMPARE(gVersionTag, std::string("KOLVEN_R2.1.3"));
        QCOMPARE(gMaxDataIndex, std::int16_t(137));
        // With the working set equal to the saved one, closing asks nothing. The exit tests change
        // one value of gDataSet and get the save question.
        QCOMPARE(gDataSet, gSavedDataSet);
        QCOMPARE(gDataSet, gDefaultDataSet);
        QCOMPARE(gDataSet.Values[122], 600);
        QCOMPARE(gDataSet.Values[137], 0);
        // Before a file is named, the path is a wildcard pattern in the data folder, not the name
        // of a file.
        QCOMPARE(gFileNamePath, h->folder.path() + "/*.sdt");
        QVERIFY(h->frame->helpFile().endsWith(QStringLiteral("/Help/KOLVEN.hlp")));
        QVERIFY(h->prompter.prompts.empty());
    }

    // Qt Test runs this first and then calls factoryAddresses() once per row. Addresses do not
    // rise with the index: 41 is D1120, 42 drops back to D1112 and 43 is W1124, so entries that
    // changed places would show up here.
    void factoryAddresses_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("address");
        QTest::newRow("0") << 0 << "B1011";
        QTest::newRow("36") << 36 << "W1090";
        QTest::newRow("41") << 41 << "D1120";
        QTest::newRow("42") << 42 << "D1112";
        QTest::newRow("43") << 43 << "W1124";
        QTest::newRow("78") << 78 << "W1194";
        QTest::newRow("85") << 85 << "W1224";
        QTest::newRow("120") << 120 << "W1294";
        QTest::newRow("137") << 137 << "W834";
    }
    void factoryAddresses()
    {
        QFETCH(int, index);
        QFETCH(QString, address);
        QCOMPARE(QString::fromStdString(gDataSet.Addresses[static_cast<std::size_t>(index)]), address);
    }

    // Writes through the working set and reads the other two. If the sets shared storage, the
    // saved value would read 1 instead of 600 and the default address B1 instead of B1011.
    void dataSetsShareNothing()
    {
        gDataSet.Values[122] = 1;
        gDataSet.Addresses[0] = "B1";
        QCOMPARE(gSavedDataSet.Values[122], 600);
        QCOMPARE(gDefaultDataSet.Addresses[0], std::string("B1011"));
    }

    // Every command of the table is an action made as the table says.
    void menus_data()
    {
        // A row carries just the index into the frame's own table, so a command added there is
        // tested without a change here. The row is named after the command, which makes a failure
        // easy to place.
        QTest::addColumn<int>("row");
        const auto commands = frmMDIMain::commands();
        for (std::size_t i = 0; i < commands.size(); ++i)
            QTest::newRow(commands[i].name) << static_cast<int>(i);
    }
    void menus()
    {
        QFETCH(int, row);
        // The reference points into what commands() returned, so the table has to outlive that
        // call.
        const frmMDIMain::Command& command = frmMDIMain::commands()[static_cast<std::size_t>(row)];
        QAction* action = h->action(command.name);
        QVERIFY2(action, command.name);
        // A lookup by name stops at the first match, so a second action with the same name would
        // go unnoticed without this count.
        QCOMPARE(h->frame->findChildren<QAction*>(QString::fromLatin1(command.name)).size(), 1);
        QCOMPARE(action->text(), QString::fromLatin1(command.text));
        // An empty key text gives an empty sequence, which equals the shortcut of an action that
        // has none. Commands without keys therefore need no special case.
        QCOMPARE(action->shortcut(), QKeySequence::fromString(QString::fromLatin1(command.keys)));
        QCOMPARE(action->isEnabled(), !(command.flags & frmMDIMain::StartsDisabled));
        QCOMPARE(action->isCheckable(), bool(command.flags & frmMDIMain::Checkable));
        QCOMPARE(action->isChecked(), bool(command.flags & frmMDIMain::StartsChecked));
        // Without a tip of its own a QAction returns one derived from its text, so an empty table
        // entry can't be compared directly.
        if (*command.tip)
            QCOMPARE(action->toolTip(), QString::fromLatin1(command.tip));
        // Works in both directions: a command with a glyph must have an icon, and one without must
        // not.
        QCOMPARE(action->icon().isNull(), !command.glyph);
        QVERIFY(!action->isIconVisibleInMenu());
    }

    // The menus as the user sees them: entries, shortcuts, what is disabled at start.
    void menuBarOrder()
    {
        QStringList titles;
        for (QAction* a : h->frame->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Window", "&Help"}));

        // Turns a menu into one string per visible entry: text, a tab and the shortcut, then "
        // (disabled)", then " *" if checked. The order of these parts matters to the expected
        // lists. Save with Ctrl+S becomes "&Save\tCtrl+S", and the checked Offline entry becomes
        // "O&ffline Data *".
        const auto entries = [this](const char* menu) {
            QStringList shown;
            for (QAction* a : h->frame->findChild<QMenu*>(QString::fromLatin1(menu))->actions()) {
                // Hidden actions are still in the menu's action list, but the user doesn't see
                // them.
                if (!a->isVisible())
                    continue;
                QString entry = a->isSeparator() ? QStringLiteral("-") : a->text();
                // toString() defaults to the portable format, so the expected texts such as
                // "Ctrl+N" hold on every platform.
                if (!a->shortcut().isEmpty())
                    entry += QLatin1Char('\t') + a->shortcut().toString();
                if (!a->isEnabled())
                    entry += QStringLiteral(" (disabled)");
                if (a->isChecked())
                    entry += QStringLiteral(" *");
                shown << entry;
            }
            return shown;
        };
        QCOMPARE(
            entries("mnuFile"),
            (QStringList{"&New...\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "-",
                         "Export Shift Data...\tCtrl+X", "Export &Trend...", "-", "&Upload (save) Data",
                         "&Download Program", "Upload Pro&gram...", "Dow&nload (restore) Data", "Compare with Board...",
                         "-", "&Report Setup", "&Print Report...\tCtrl+P", "Print Pre&view...", "-", "E&xit"}));
        // In the File list above, a submenu counts as one entry, so the contents of these two are
        // compared separately. They must be identical.
        for (const char* name : {"mnuFileUpload", "mnuFileDownload"})
            QCOMPARE(entries(name), (QStringList{"&Set-up Data", "S&hift Data", "-", "&All"}));
        QCOMPARE(entries("mnuEdit"), (QStringList{"Enable &Offline Editing\tF2", "-", "Co&mm Port\tCtrl+M", "-",
                                                  "Set-up Passcode (disabled)"}));
        QCOMPARE(entries("mnuView"), (QStringList{"O&nline Data\tF3", "O&ffline Data *", "-",
                                                  "&Target Board Interface\tF5", "&Event Log"}));
        // The star is on the first entry because view 0 is shown at start.
        QCOMPARE(entries("mnuWindow"),
                 (QStringList{"&1 Main Display *", "&2 Set-up Parameters", "&3 Shift Data", "&4 I/O States"}));
        QCOMPARE(entries("mnuHelp"), (QStringList{"&Help Topics\tCtrl+H", "-", "&About KOLVEN"}));
    }

    void toolbar()
    {
        // Buttons are found by object name, which is the key in the table below and may differ
        // from the tip: "Upload" has the tip "Upload (save) Settings".
        auto* bar = h->frame->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QVERIFY(bar);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        struct Button {
            const char* key;
            const char* tip;
            bool enabled;
        };
        const Button buttons[] = {{"New", "New...", true},
                                  {"Open", "Open...", true},
                                  {"Save", "Save", true},
                                  {"Print", "Print", true},
                                  {"Offline Edit", "Offline Edit", true},
                                  {"Upload", "Upload (save) Settings", true},
                                  {"Download Data", "Download (restore) Settings", true},
                                  {"Target Board Interface", "Target Board Interface", true}};
        // Collects the object names of the widgets in toolbar order, with "-" for a separator.
        // PlaceHolder is part of this order but not of the button table, so its tip and icon are
        // not checked.
        QStringList order;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) {
                order << QStringLiteral("-");
            } else if (QWidget* w = bar->widgetForAction(a)) {
                order << w->objectName();
            }
        }
        QCOMPARE(order, (QStringList{"PlaceHolder", "New", "Open", "Save", "-", "Print", "-", "Offline Edit", "-",
                                     "Upload", "Download Data", "-", "Target Board Interface"}));
        for (const auto& b : buttons) {
            auto* button = bar->findChild<QToolButton*>(QString::fromLatin1(b.key));
            QVERIFY2(button, b.key);
            QCOMPARE(button->toolTip(), QString::fromLatin1(b.tip));
            QCOMPARE(button->isEnabled(), b.enabled);
            // Image-only buttons still tell a screen reader their caption.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible);
            const QString name = accessible->text(QAccessible::Name);
            // The ampersand marks a mnemonic in menu texts and must not reach the spoken name.
            QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char('&')), b.key);
            const QIcon icon = button->icon();
            QVERIFY(!icon.isNull());
            // Drawn, not scaled: a 3x pixmap has the full resolution.
            const QPixmap big = icon.pixmap(QSize(24, 24), 3.0);
            // A pixmap's size counts device pixels: 24 by 24 at a ratio of 3.0 is 72 by 72.
            QCOMPARE(big.size(), QSize(72, 72));
            QVERIFY(big.toImage() != QImage(72, 72, big.toImage().format()));
        }
        QVERIFY(bar->findChild<QToolButton*>(QStringLiteral("Offline Edit"))->isCheckable());
    }

    void transferDropDowns()
    {
        for (const char* key : {"Upload", "Download Data"}) {
            auto* button = h->frame->findChild<QToolButton*>(QString::fromLatin1(key));
            // In this mode the arrow opens the menu while the rest of the button triggers its own
            // action.
            QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
            QStringList entries;
            for (QAction* a : button->menu()->actions())
                entries << (a->isSeparator() ? QStringLiteral("-") : a->text()) +
                               (a->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
            // Unlike the File submenus, these entries carry no mnemonics and include a disabled
            // Label Data entry.
            QCOMPARE(entries, (QStringList{"Set-up Data", "Shift Data", "Label Data (disabled)", "-", "All"}));
        }
    }

    void showViewSemantics()
    {
        // QPointer turns null when the widget is deleted, so it tells whether the same view
        // survived. Asking for the view already shown must neither rebuild nor delete it.
        QPointer<QWidget> first = h->frame->currentViewWidget();
        h->frame->ShowView(0);
        QCOMPARE(h->views.created, std::vector<int>{0});
        QVERIFY(first);

        auto* window = h->frame->findChild<QMenu*>(QStringLiteral("mnuWindow"));
        // The Window menu has no separators, so the position of an entry equals its view index.
        window->actions()[1]->trigger();
        QCOMPARE(h->views.created, (std::vector<int>{0, 1}));
        QVERIFY(!first); // the Main Display is gone
        QCOMPARE(h->frame->currentView(), 1);
        // Views replace each other: the old subwindow has to go, not just be covered by the new
        // one.
        QCOMPARE(h->frame->findChildren<QMdiSubWindow*>().size(), 1);
        QCOMPARE(h->frame->currentViewWidget()->windowTitle(), QStringLiteral("Set-up Parameters"));
        QList<bool> checks;
        for (QAction* a : window->actions())
            checks << a->isChecked();
        QCOMPARE(checks, (QList<bool>{false, true, false, false}));

        // Choosing the entry of the view shown keeps its check and the view.
        window->actions()[1]->trigger();
        // Triggering a checkable action can toggle it off, so the check has to hold when the entry
        // of the current view is chosen again.
        QVERIFY(window->actions()[1]->isChecked());
        QCOMPARE(h->views.created.size(), std::size_t(2));

        // Called directly, without the menu, ShowView still has to move the check mark from entry
        // 1 to entry 3.
        h->frame->ShowView(3);
        QCOMPARE(h->views.created, (std::vector<int>{0, 1, 3}));
        QVERIFY(!h->views.widgets[1]);
        QVERIFY(window->actions()[3]->isChecked() && !window->actions()[1]->isChecked());
    }

    void closeRightAfterStartAsksNothing()
    {
        // The pointer is taken before the close so that the deletion of the view can be seen
        // afterwards.
        QPointer<QWidget> view = h->frame->currentViewWidget();
        QVERIFY(h->frame->close());
        QVERIFY(h->prompter.prompts.empty());
        QVERIFY(!view);
        QVERIFY(gRSComm == nullptr && gCommObj == nullptr);
    }

    void exitAfterChangeCancelledKeepsRunning()
    {
        // One changed value is enough to bring up the save question.
        gDataSet.Values[125] = 40;
        h->prompter.answer("KOLVEN", kolven::Answer::Cancel);
        h->frame->mnuFileExit_Click();
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"KOLVEN"});
        QCOMPARE(h->prompter.prompts[0].text, std::string("Save Changes to File?"));
        QCOMPARE(h->prompter.prompts[0].buttons, kolven::Buttons::YesNoCancel);
        QCOMPARE(h->prompter.prompts[0].icon, kolven::Icon::Exclamation);
        QVERIFY(gRSComm != nullptr);
        QCOMPARE(gDataSet.Values[125], 40);
        QVERIFY(h->frame->currentViewWidget());
    }

    void exitAfterChangeAnsweredNoCloses()
    {
        gDataSet.Values[125] = 40;
        h->prompter.answer("KOLVEN", kolven::Answer::No);
        QVERIFY(h->frame->close());
        // No discards the change, so no Save As dialog may appear although the data has no file
        // name yet.
        QVERIFY(h->dialogs.calls.empty());
        QVERIFY(gRSComm == nullptr);
    }

    void exitAnsweredYesSavesUnnamedThroughSaveAs()
    {
        gDataSet.Values[125] = 41;
        h->prompter.answer("KOLVEN", kolven::Answer::Yes);
        const QString target = h->path(QStringLiteral("exit.sdt"));
        // The data is still unnamed, so Yes leads to the Save As dialog, which takes this queued
        // path.
        h->dialogs.saveAnswers.push_back(target);
        QVERIFY(h->frame->close());
        QCOMPARE(QFileInfo(target).size(), qint64(1550));
        QVERIFY(gRSComm == nullptr);
    }

    // Yes, then Cancel in the Save As dialog: nothing was saved, so the window
    // stays open with the edits, as after Cancel.
    void exitAnsweredYesWithSaveAsCancelledStaysOpen()
    {
        gDataSet.Values[125] = 41;
        h->prompter.answer("KOLVEN", kolven::Answer::Yes);
        // No save answer was queued, and the dialog then acts as cancelled. The single recorded
        // call below proves that it was opened.
        QVERIFY(!h->frame->close());
        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
        QCOMPARE(gDataSet.Values[125], 41);
        QVERIFY(gRSComm != nullptr);
    }

    // Tries to close at two bad moments: from inside a link call whose error box is open, and
    // behind a modal dialog. Both tries must be refused, and a close after them must work.
    void closeWaitsForTheLinkBoxAndModalDialogs()
    {
        h->goOnline();
        // Starts as true so that the test fails if the box never appears and the callback never
        // sets it.
        bool closedBehindBox = true;
        std::size_t bytesBehindBox = 0;
        h->prompter.during = [&](const Prompt& p) {
            if (p.title != "WARNING - Communication Error!")
                return;
            const auto logged = h->port->log().size();
            closedBehindBox = h->frame->close();
            bytesBehindBox = h->port->log().size() - logged;
        };
        // Set after going on line, because that step needs a board that answers. The read below
        // then gets no reply and raises the box, so the callback runs before RSRead returns.
        h->protocol.faults().silent = true;
        gRSComm->RSRead("W98");
        QVERIFY(!closedBehindBox);
        QCOMPARE(bytesBehindBox, std::size_t(0));
        QVERIFY(gRSComm != nullptr);
        // Cleared so that a link box raised by a later close can't call close() again from the
        // callback.
        h->prompter.during = nullptr;

        QDialog dialog(h->frame.get());
        dialog.setModal(true);
        // show() returns at once, unlike exec(), so the test can go on and try to close the frame
        // behind the dialog.
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        QVERIFY(!h->frame->close());
        QVERIFY(gRSComm != nullptr);
        dialog.close();
        QVERIFY(h->frame->close());
        QVERIFY(gRSComm == nullptr);
    }

    void closeGoesOfflineOnTheLine()
    {
        h->goOnline();
        // Drops the traffic of going on line. The log is compared as a whole below, so any byte
        // beyond this one exchange makes the test fail.
        h->port->clearLog();
        QVERIFY(h->frame->close());
        QVERIFY(!h->port->isOpen());
        QCOMPARE(QString::fromStdString(h->port->logText()), QStringLiteral(">FF <55"));
    }

private:
    // Made in init() and destroyed in cleanup(), so it is valid just while a test runs.
    std::unique_ptr<FrameHarness> h;
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included below,
// after the class.
KOLVEN_QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
