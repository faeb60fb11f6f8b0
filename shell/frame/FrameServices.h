#pragma once

#include <QUrl>

#include <functional>

namespace kolven {
class Clock;
class FrameDialogs;
class Prompter;
class SerialPort;

// What the frame window works with, owned by the caller and outliving the
// window. Anything left empty gets the real thing: the system's serial port,
// the GUI message boxes, the system clock, the Qt dialogs, the desktop's viewer.
struct FrameServices {
    SerialPort* port = nullptr;
    Prompter* prompter = nullptr;
    Clock* clock = nullptr;
    FrameDialogs* dialogs = nullptr;
    std::function<bool(const QUrl&)> openUrl;
};

} // namespace kolven
