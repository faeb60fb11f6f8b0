#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kolven {

// The identity of the device at `path`, empty when there is none (or a
// symbolic link at `path` leads nowhere). A symbolic link (a /dev/serial/by-id
// name) is known by the link itself and where it leads, so a link made afresh
// is another identity; a plain node by the node and when it was made.
std::optional<std::string> deviceIdentity(const std::string& path);

// Watches the device of a port after the link lost it, and tells when another
// one is there: an adapter plugged in again (made afresh under its stable
// name), or a device where there was none. The device that was there at the
// fault, found again unchanged, is no sign: a board that stopped answering on a
// port that is still there is not tried again and again.
class DeviceWatch {
public:
    using Probe = std::function<std::optional<std::string>(const std::string& path)>;
    explicit DeviceWatch(Probe probe = deviceIdentity) : m_probe(std::move(probe)) {}

    // Starts watching `path` from how it is now.
    void arm(const std::string& path);
    void disarm() { m_armed = false; }
    bool armed() const { return m_armed; }
    const std::string& path() const { return m_path; }

    // Looks at the device once. True, once, when another one is there than at
    // arm() or than the last time this said so.
    bool cameBack();

private:
    Probe m_probe;
    bool m_armed = false;
    std::string m_path;
    std::optional<std::string> m_seen;
};

} // namespace kolven
