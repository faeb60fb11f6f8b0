#include "ViewFactories.h"

#include <QLabel>

// Placeholder until the view is built.
QWidget* createShiftDataView(QWidget* parent)
{
    auto* label = new QLabel("Shift Data", parent);
    label->setWindowTitle("Shift Data");
    return label;
}
