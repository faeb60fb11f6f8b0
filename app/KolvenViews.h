#pragma once

#include "shell/frame/ViewTable.h"

// The program's four child views, in Window-menu order.
kolven::ViewTable kolvenViews();
