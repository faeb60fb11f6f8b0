#include "ViewSteps.h"

#include <QTest>
#include <QTimer>

void showDrivenByTest(kolven::views::ChildView& view, int width, int height)
{
    view.resize(width, height);
    view.show();
    view.refreshTimer()->stop();
    view.activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&view);
    // Events handled while waiting may have woken the view, which starts the timer.
    view.refreshTimer()->stop();
}

void runSteps(kolven::views::ChildView& view, int count)
{
    for (int i = 0; i < count; ++i)
        view.runRefreshStep();
}
