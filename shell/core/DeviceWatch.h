#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kolven {

// What is found at a port's device path.
struct DeviceSeen {
    // Which name or node it is, empty when nothing is there. A symbolic link (a
    // /dev/serial/by-id name) is known by the link itself, so a link made
    // afresh is another one; a plain node by the node and when it was made.
    std::optional<std::string> identity;
    // The device can be opened: it is there (for a link: where it leads).
    bool present = false;
    bool operator==(const DeviceSeen&) const = default;
};
DeviceSeen deviceIdentity(const std::string& path);

// Watches the device of a port after the link lost it, and tells when another
// one is there: an adapter plugged in again (made afresh under its stable
// name), or a device where there was none. The device that was there at the
// fault, found again unchanged, is no sign: a board that stopped answering on a
// port that is still there is not tried again and again.
class DeviceWatch {
public:
    using Probe = std::function<DeviceSeen(const std::string& path)>;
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
    std::optional<std::string> m_seen; // the identity at arm(), or the one last said to be back
};

} // namespace kolven
