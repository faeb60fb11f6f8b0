#include "ViewFactories.h"

#include <QLabel>

// Placeholder until the view is built.
QWidget* createSetupView(QWidget* parent)
{
    auto* label = new QLabel("Set-up Parameters", parent);
    label->setWindowTitle("Set-up Parameters");
    return label;
}
