#pragma once

#include <QStringList>

class QFrame;
class QTabBar;
class QWidget;

namespace kolven::views {

// The tab strip of a view (tbsSetup, tbsData). It takes the focus when clicked,
// like any other control, so the entry field being left is checked before the
// tab changes, and a refusal keeps both the tab and the focus.
QTabBar* createTabStrip(const QStringList& captions, const QString& accessibleName, QWidget* parent);

// The panel below a tab strip that holds the tab pages (fraSetup, fraData), one
// shown at a time; the pages themselves are borderless and in the window's colour.
QFrame* createTabPanel(QWidget* parent);

} // namespace kolven::views
