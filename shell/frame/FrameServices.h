#pragma once

#include "shell/core/DeviceWatch.h"

#include <QUrl>

#include <functional>
#include <string>

class QWidget;

namespace kolven {
class Clock;
class FrameDialogs;
class Prompter;
class ReportCommands;
class SerialPort;

// What the frame window works with, owned by the caller and outliving the
// window. Anything left empty gets the real thing: the system's serial port,
// the GUI message boxes, the system clock, the Qt dialogs, the desktop's viewer.
// The report's commands come from the report module, which the frame does not
// link; without them Report Setup, Print and Print Preview stay disabled.
struct FrameServices {
    SerialPort* port = nullptr;
    Prompter* prompter = nullptr;
    Clock* clock = nullptr;
    FrameDialogs* dialogs = nullptr;
    std::function<bool(const QUrl&)> openUrl;
    ReportCommands* report = nullptr;
    // Opens the Target Board Interface over the frame for a valid program file, or for none (an empty
    // path: the board alone); returns when it has closed.
    std::function<void(QWidget* frame, const std::string& programFile, Prompter& prompter)> targetBoard;
    // The link runs on a thread of its own, so that no wait on the line holds the
    // window (the program). Off, every link job runs at once on the window's thread
    // (the tests, on their fake clock).
    bool linkThread = false;
    // What is found at a port's device path (kolven::deviceIdentity).
    std::function<DeviceSeen(const std::string& device)> deviceIdentity;
};

} // namespace kolven
