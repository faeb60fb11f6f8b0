#include "ViewFactories.h"

#include <QLabel>

// Placeholders until each view exists; each is replaced by the real view.
namespace {
QWidget* placeholder(QWidget* parent, const char* caption)
{
    auto* label = new QLabel(caption, parent);
    label->setWindowTitle(caption);
    return label;
}
} // namespace

QWidget* createMainDisplayView(QWidget* parent)
{
    return placeholder(parent, "Main Display");
}
QWidget* createSetupView(QWidget* parent)
{
    return placeholder(parent, "Set-up Parameters");
}
QWidget* createShiftDataView(QWidget* parent)
{
    return placeholder(parent, "Shift Data");
}
QWidget* createIOStatusView(QWidget* parent)
{
    return placeholder(parent, "I/O States");
}
