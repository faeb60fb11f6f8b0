#pragma once

#include "views/ChildView.h"

#include <memory>

// Shows `view` at this size as the active window with its refresh timer
// stopped, so that the test drives the refresh steps.
void showDrivenByTest(kolven::views::ChildView& view, int width, int height);

// A new view shown as by showDrivenByTest.
template <typename View> std::unique_ptr<View> openDrivenByTest(int width, int height)
{
    auto view = std::make_unique<View>();
    showDrivenByTest(*view, width, height);
    return view;
}

// Runs exactly `count` refresh steps.
void runSteps(kolven::views::ChildView& view, int count);

// Runs refresh steps of `view` until `done` holds, at most `limit` steps; true when it held.
template <typename Done> bool runStepsUntil(kolven::views::ChildView& view, Done done, int limit = 1000)
{
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        view.runRefreshStep();
    }
    return done();
}
