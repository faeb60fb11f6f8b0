#pragma once

#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace kolven {

// One child view of the frame: the caption of its Window menu entry (without the
// "&n " prefix) and the factory that creates the view inside the given parent.
struct ViewEntry {
    QString caption;
    std::function<QWidget*(QWidget* parent)> create;
};

// A view that sets this dynamic property to true keeps its own size in the
// frame; the others are shown maximised.
inline constexpr char kViewKeepsItsSize[] = "kolvenViewKeepsItsSize";

// The four child views in Window-menu order: 0 Main Display, 1 Set-up Parameters,
// 2 Shift Data, 3 I/O States.
using ViewTable = std::array<ViewEntry, 4>;

} // namespace kolven
