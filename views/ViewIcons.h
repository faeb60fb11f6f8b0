#pragma once

#include <QIcon>

namespace kolven::views {

// Window icons of the views, drawn at run time (no image files to ship).
QIcon mainDisplayIcon();
QIcon setupIcon();

} // namespace kolven::views
