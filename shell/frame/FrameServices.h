#pragma once

#include <QUrl>

#include <functional>
#include <memory>

namespace kolven {
class Clock;
class FrameDialogs;
class Prompter;
class SerialPort;

// What the frame window works with. Anything left empty gets the real thing:
// the GUI message boxes, the system clock, the Qt dialogs, the desktop's viewer.
struct FrameServices {
    std::unique_ptr<SerialPort> port; // the frame's serial port MSComm1 (required)
    Prompter* prompter = nullptr;
    Clock* clock = nullptr;
    FrameDialogs* dialogs = nullptr;
    std::function<bool(const QUrl&)> openUrl;
};

} // namespace kolven
