/*
 * Pairs each child view's title with its factory function, in a table the main window receives at
 * start-up.
 */
#include "KolvenViews.h"

#include "views/ViewFactories.h"

kolven::ViewTable kolvenViews()
{
    return {{
        {QStringLiteral("Main Display"), createMainDisplayView},
        {QStringLiteral("Set-up Parameters"), createSetupView},
        {QStringLiteral("Shift Data"), createShiftDataView},
        {QStringLiteral("I/O States"), createIOStatusView},
    }};
}
