#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kolven {

// The identity of the device node at `path`: the path it resolves to (through
// symbolic links such as /dev/serial/by-id names); empty when there is none.
std::optional<std::string> deviceIdentity(const std::string& path);

// Watches the device node of a port after the link lost it, and tells when it
// has come back: it was gone and is there again, or it is there under another
// node than before (an adapter re-enumerated under its stable name). A node
// that stays as it was is no sign: a board that stopped answering on a port
// that is still there is not tried again and again.
class DeviceWatch {
public:
    using Probe = std::function<std::optional<std::string>(const std::string& path)>;
    explicit DeviceWatch(Probe probe = deviceIdentity) : m_probe(std::move(probe)) {}

    // Starts watching `path` from how it is now.
    void arm(const std::string& path);
    void disarm() { m_armed = false; }
    bool armed() const { return m_armed; }
    const std::string& path() const { return m_path; }

    // Looks at the node once. True, once, when it has come back since arm() or
    // since the last time this said so.
    bool cameBack();

private:
    Probe m_probe;
    bool m_armed = false;
    std::string m_path;
    std::optional<std::string> m_seen;
    bool m_wasGone = false;
};

} // namespace kolven
