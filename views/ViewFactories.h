#pragma once

class QWidget;

// Factories of the four child views, in Window-menu order:
// 0 Main Display, 1 Set-up Parameters, 2 Shift Data, 3 I/O States.
QWidget* createMainDisplayView(QWidget* parent);
QWidget* createSetupView(QWidget* parent);
QWidget* createShiftDataView(QWidget* parent);
QWidget* createIOStatusView(QWidget* parent);
