# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread model,
# which std::thread and std::mutex need). scripts/windows uses it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOLVEN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOLVEN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOLVEN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KOLVEN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KOLVEN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only the compilers and where to look: Qt's own build (scripts/windows-qt) uses this file
# too, so KOLVEN's compile definitions and link flags are in cmake/WindowsBuild.cmake.

# Test programs that CMake runs at build time run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
