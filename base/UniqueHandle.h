#pragma once

namespace kolven {

// Owns one Windows HANDLE and closes it when it goes; null holds none (the invalid
// handle value of CreateFileW is taken as none). Move-only (UniqueHandleWin32.cpp; Windows only).
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(void* handle) noexcept;
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept;
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    void* get() const noexcept { return m_handle; }
    bool valid() const noexcept { return m_handle != nullptr; }
    explicit operator bool() const noexcept { return valid(); }

    void* release() noexcept;
    // Closes the handle held, if any, and holds `handle` instead.
    void reset(void* handle = nullptr) noexcept;
    // Closes the handle now and says whether CloseHandle succeeded (GetLastError tells why not).
    bool close() noexcept;

private:
    void* m_handle = nullptr;
};

} // namespace kolven
