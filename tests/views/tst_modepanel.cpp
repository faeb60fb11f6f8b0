#include "QtTestMain.h"
#include "support/ViewsTestBoard.h"

#include "shell/frame/StatusPanel.h"
#include "views/EntryField.h"
#include "views/frmMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <memory>

// The status bar's mode panel as a keyboard user meets it: reached with Tab
// from the view in the frame's subwindow and clicked with Space or Enter.
class TestModePanel : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ViewsTestBoard> m_board;
    std::unique_ptr<QMainWindow> m_window;
    kolven::StatusPanel* m_mode = nullptr;
    kolven::StatusPanel* m_date = nullptr;
    frmMain* m_view = nullptr;

    // A frame as the program builds it: the view maximised in a frameless
    // subwindow, the panels in the status bar.
    void openFrame()
    {
        m_window = std::make_unique<QMainWindow>();
        auto* area = new QMdiArea(m_window.get());
        m_window->setCentralWidget(area);
        m_mode = new kolven::StatusPanel(QStringLiteral("MODE"), QStringLiteral("ONLINE"));
        m_date = new kolven::StatusPanel(QStringLiteral("DATE"), QStringLiteral("1/2/2026"));
        m_window->statusBar()->addPermanentWidget(m_mode);
        m_window->statusBar()->addPermanentWidget(m_date);
        m_window->resize(1000, 700);
        m_window->show();
        m_view = new frmMain;
        area->addSubWindow(m_view, Qt::FramelessWindowHint)->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_view->refreshTimer()->stop();
    }

    static QWidget* pressTab(bool forward)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        return QApplication::focusWidget();
    }

private slots:
    void init() { m_board = std::make_unique<ViewsTestBoard>(); }
    void cleanup()
    {
        m_window.reset();
        m_board.reset();
    }

    // Every control of the view in order, then round again; backwards the same way.
    // The status bar's panels (the mode panel, whose focus nobody could see, among
    // them) and the focus sink are no stops: F3 and the View menu go on and off line.
    void tabGoesRoundTheViewsControls()
    {
        QVERIFY(m_board->goOnline());
        openFrame();
        QVERIFY(m_view->cmdSingleBlowoff->hasFocus()); // the on-line presentation put it there
        const std::vector<QWidget*> order = {m_view->spindleNumber->textField(), m_view->cmdBlanketBlowoff,
                                             m_view->cmdMandrelBlowoff,          m_view->cmdBadCanBlowoff,
                                             m_view->trendChart->spanChoice(),   m_view->cmdSingleBlowoff,
                                             m_view->spindleNumber->textField()};
        for (QWidget* expected : order)
            QCOMPARE(pressTab(true), expected);
        pressTab(false);
        QCOMPARE(pressTab(false), static_cast<QWidget*>(m_view->trendChart->spanChoice()));
        QCOMPARE(pressTab(false), static_cast<QWidget*>(m_view->cmdBadCanBlowoff));
        QCOMPARE(m_mode->focusPolicy(), Qt::NoFocus);
        QVERIFY(m_board->prompter.prompts.empty());
    }

    // Off line every control of the Main Display is disabled: Tab stops nowhere unseen.
    void tabFromADisabledViewSkipsTheModePanel()
    {
        openFrame();
        QVERIFY(m_view->OfflineShown());
        QVERIFY(!m_view->cmdSingleBlowoff->isEnabled());
        QWidget* frame = m_view->parentWidget();
        frame->setFocus(Qt::OtherFocusReason);
        QVERIFY(pressTab(true) != static_cast<QWidget*>(m_mode));
        frame->setFocus(Qt::OtherFocusReason);
        QVERIFY(pressTab(false) != static_cast<QWidget*>(m_mode));
    }

    void spaceAndEnterClickTheModePanel()
    {
        openFrame();
        QSignalSpy modeClicks(m_mode, &kolven::StatusPanel::clicked);
        QSignalSpy dateClicks(m_date, &kolven::StatusPanel::clicked);
        m_mode->setFocus(Qt::TabFocusReason);
        QVERIFY(m_mode->hasFocus());
        QTest::keyClick(m_mode, Qt::Key_Space);
        QTest::keyClick(m_mode, Qt::Key_Return);
        QTest::keyClick(m_mode, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(m_mode, Qt::Key_A);
        QCOMPARE(modeClicks.count(), 3);
        QCOMPARE(m_date->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(m_date, Qt::LeftButton);
        QCOMPARE(dateClicks.count(), 1); // clicks still reach every panel; the frame decides
        QCOMPARE(m_mode->text(), QStringLiteral("ONLINE"));
    }

    // Assistive technology sees a button named by the panel's text, and can press it.
    void modePanelIsAnAccessibleButton()
    {
        openFrame();
        QSignalSpy modeClicks(m_mode, &kolven::StatusPanel::clicked);
        QAccessibleInterface* mode = QAccessible::queryAccessibleInterface(m_mode);
        QVERIFY(mode);
        QCOMPARE(mode->role(), QAccessible::Button);
        QCOMPARE(mode->text(QAccessible::Name), QStringLiteral("ONLINE"));
        m_mode->setText(QStringLiteral("OFFLINE"));
        QCOMPARE(mode->text(QAccessible::Name), QStringLiteral("OFFLINE"));
        QAccessibleActionInterface* actions = mode->actionInterface();
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(modeClicks.count(), 1);
        QCOMPARE(QAccessible::queryAccessibleInterface(m_date)->role(), QAccessible::StaticText);
    }
};

KOLVEN_QTEST_MAIN(TestModePanel)
#include "tst_modepanel.moc"
