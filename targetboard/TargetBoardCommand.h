#pragma once

#include <string>

class QWidget;
namespace kolven {
class Prompter;
}

namespace kolven::targetboard {

// The frame's "Target Board Interface" once a valid program file is chosen, or none (empty): the
// dialog for `programFile` over `frame`, on the program's link; returns when it has closed.
void openTargetBoard(QWidget* frame, const std::string& programFile, Prompter& prompter);

} // namespace kolven::targetboard
