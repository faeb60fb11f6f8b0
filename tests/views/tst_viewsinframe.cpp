#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/frmMDIMain.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"
#include "views/ViewContext.h"
#include "views/ViewFactories.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// The four views as the frame shows them.
class TestViewsInFrame : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<kolven::test::LinkRig> m_rig;
    std::unique_ptr<frmMDIMain> m_frame;

private slots:
    void init()
    {
        kolven::test::resetModuleState();
        m_rig = std::make_unique<kolven::test::LinkRig>();
        kolven::views::setViewPrompter(&m_rig->prompter);
        kolven::FrameServices services;
        services.port = &m_rig->port;
        services.prompter = &m_rig->prompter;
        services.clock = &m_rig->clock;
        const kolven::ViewTable views = {{
            {QStringLiteral("Main Display"), createMainDisplayView},
            {QStringLiteral("Set-up Parameters"), createSetupView},
            {QStringLiteral("Shift Data"), createShiftDataView},
            {QStringLiteral("I/O States"), createIOStatusView},
        }};
        m_frame = std::make_unique<frmMDIMain>(views, std::move(services));
        m_frame->backgroundTimer()->stop();
        m_frame->trendTimer()->stop();
        m_frame->resize(1100, 800);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }

    void cleanup()
    {
        m_frame.reset();
        kolven::views::setViewPrompter(nullptr);
        m_rig.reset();
        kolven::test::resetModuleState();
    }

    // Every view fills the frame; the I/O Status view grows with it too, its frames
    // flowing into more columns as the window widens.
    void everyViewFillsTheFrame()
    {
        for (int index : {0, 1, 2, 3, 0, 3}) {
            m_frame->ShowView(index);
            auto* window = m_frame->findChild<QMdiSubWindow*>();
            QVERIFY(window);
            QVERIFY(m_frame->currentViewWidget());
            QVERIFY(window->isMaximized());
        }
        QWidget* view = m_frame->currentViewWidget();
        auto* timing = view->findChild<QWidget*>(QStringLiteral("fraBMIO(1)"));
        auto* slot0 = view->findChild<QWidget*>(QStringLiteral("fraBMIO(2)"));
        auto* slot1 = view->findChild<QWidget*>(QStringLiteral("fraBMIO(3)"));
        QVERIFY(timing && slot0 && slot1);
        m_frame->resize(900, 800);
        QTRY_VERIFY(view->width() <= 900);
        const int narrowWidth = view->width();
        QTRY_VERIFY(slot0->y() > timing->y()); // two columns: Slot0-0 starts the second row
        m_frame->resize(1900, 1000);
        QTRY_VERIFY(view->width() > narrowWidth + 800);
        QTRY_COMPARE(slot1->y(), timing->y()); // four columns: Slot0-1 beside the timing frame
    }

    // Tab goes round the Main Display's controls without stopping where nothing is
    // seen (the status bar's mode panel was such a stop after Test Trip/Blow-off).
    void tabStopsOnlyAtControlsThatAreSeen()
    {
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        m_frame->mnuViewOnline_Click();
        m_frame->ShowView(0);
        QPushButton* testTrip = nullptr;
        for (auto* button : m_frame->currentViewWidget()->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&Test Trip/Blow-off"))
                testTrip = button;
        QVERIFY(testTrip);
        QTRY_VERIFY_WITH_TIMEOUT(testTrip->isEnabled(), 3000);
        testTrip->setFocus(Qt::TabFocusReason);
        QStringList stops;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            stops << focus->objectName() + QLatin1Char(' ') + focus->metaObject()->className();
            QVERIFY2(focus->isVisible() && focus->width() > 4 && focus->height() > 4, qPrintable(stops.join(", ")));
            QVERIFY2(m_frame->currentViewWidget()->isAncestorOf(focus), qPrintable(stops.join(", ")));
        }
    }

    // On line in the active frame, choosing views writes nothing: showing a view
    // moves the focus into its first entry field before the field shows the
    // controller's value, and leaving that field must not write its design text.
    void switchingViewsOnLineWritesNothing()
    {
        m_rig->memory.setWord(1092, 600);
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        m_frame->mnuViewOnline_Click();
        QVERIFY(gRSComm && gRSComm->OnlineMode);
        const std::size_t from = m_rig->mark();
        for (int index : {1, 2, 1, 0, 1, 3, 1, 2})
            m_frame->ShowView(index);
        QCOMPARE(m_rig->writesSince(from), std::vector<int>{});
        QCOMPARE(m_rig->memory.word(1092), std::uint16_t(600));
    }

    // The Set-Up and Shift Data tab pages have one look: the same background
    // where nothing is drawn on them (right of their top rows; the Shift Data
    // view has its trips chart at the bottom).
    void tabPagesLookAlike()
    {
        QColor background[2];
        for (int k = 0; k < 2; ++k) {
            m_frame->ShowView(1 + k);
            QWidget* view = m_frame->currentViewWidget();
            QVERIFY(view);
            const QImage image = view->grab().toImage();
            background[k] = image.pixelColor(image.width() - 40, 100);
        }
        QCOMPARE(background[1].name(), background[0].name());
    }
};

KOLVEN_QTEST_MAIN(TestViewsInFrame)
#include "tst_viewsinframe.moc"
