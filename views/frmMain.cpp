#include "ViewFactories.h"

#include <QLabel>

// Placeholder until the view is built.
QWidget* createMainDisplayView(QWidget* parent)
{
    auto* label = new QLabel("Main Display", parent);
    label->setWindowTitle("Main Display");
    return label;
}
