#pragma once

#include "tests/support/TempFolder.h"

#include <cstddef>
#include <string>

namespace kolven::test {

// A disk of its own for a test: a tmpfs of `bytes` mounted on a fresh folder,
// unmounted at the end. Mounting needs root's rights in a container that allows
// it; where it does not, mounted() is false and why() says what the system said.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    const std::string& path() const { return m_folder.path(); }
    std::string file(const std::string& relative) const { return m_folder.file(relative); }

    // Takes up every byte left with a file of its own; leave() gives them back.
    void fill();
    void leave();

private:
    TempFolder m_folder;
    bool m_mounted = false;
    std::string m_why;
};

} // namespace kolven::test
