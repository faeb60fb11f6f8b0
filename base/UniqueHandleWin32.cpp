/*
 * Keeps null as the one value for "no handle": the constructor and reset pass what they are given
 * through owned(), so the result of CreateFileW can be handed over as it is and tested afterwards.
 */
#include "UniqueHandle.h"

#include <windows.h>

#include <utility>

namespace kolven {

namespace {

void* owned(void* handle)
{
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

} // namespace

UniqueHandle::UniqueHandle(void* handle) noexcept : m_handle(owned(handle)) {}

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

void* UniqueHandle::release() noexcept
{
    return std::exchange(m_handle, nullptr);
}

void UniqueHandle::reset(void* handle) noexcept
{
    void* old = std::exchange(m_handle, owned(handle));
    if (old)
        ::CloseHandle(old);
}

bool UniqueHandle::close() noexcept
{
    void* old = release();
    // Holding no handle counts as success.
    return !old || ::CloseHandle(old);
}

} // namespace kolven
