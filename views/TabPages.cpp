/*
 * Builds the two parts of a tabbed view, strip and panel, and leaves page switching to the caller.
 */
#include "TabPages.h"

#include <QFrame>
#include <QTabBar>
#include <QVBoxLayout>

namespace kolven::views {

QTabBar* createTabStrip(const QStringList& captions, const QString& accessibleName, QWidget* parent)
{
    auto* strip = new QTabBar(parent);
    for (const QString& caption : captions)
        strip->addTab(caption);
    strip->setAccessibleName(accessibleName);
    strip->setExpanding(false);
    strip->setDrawBase(true);
    strip->setFocusPolicy(Qt::StrongFocus);
    return strip;
}

QFrame* createTabPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    // Constructed on the panel, the layout becomes panel->layout(), where a caller can add the
    // pages.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    return panel;
}

} // namespace kolven::views
