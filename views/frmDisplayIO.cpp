#include "ViewFactories.h"

#include <QLabel>

// Placeholder until the view is built.
QWidget* createIOStatusView(QWidget* parent)
{
    auto* label = new QLabel("I/O States", parent);
    label->setWindowTitle("I/O States");
    return label;
}
