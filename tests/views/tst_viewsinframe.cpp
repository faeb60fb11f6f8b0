#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/frmMDIMain.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"
#include "views/ViewContext.h"
#include "views/ViewFactories.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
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

    // Main Display, Set-Up and Shift Data fill the frame; the I/O Status view
    // keeps its own size, also after another view was shown maximised.
    void onlyTheIOStatusViewKeepsItsSize()
    {
        for (int index : {0, 1, 2, 3, 0, 3}) {
            m_frame->ShowView(index);
            auto* window = m_frame->findChild<QMdiSubWindow*>();
            QVERIFY(window);
            QWidget* view = m_frame->currentViewWidget();
            QVERIFY(view);
            if (index == 3) {
                QVERIFY(!window->isMaximized());
                QCOMPARE(view->size(), view->sizeHint());
                QVERIFY(window->width() < window->mdiArea()->viewport()->width());
            } else {
                QVERIFY(window->isMaximized());
            }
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
