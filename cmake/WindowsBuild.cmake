# What the Windows cross-build (cmake/mingw-w64-x86_64.cmake, scripts/windows) does its own way.

# The programs carry their C and C++ runtime, so kolvenctl.exe runs without DLLs beside it.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static -static-libgcc -static-libstdc++")
# Wide-character Windows calls (CreateFileW ...), and nothing older than Windows 7.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# The window is built when Qt for Windows is found: configured with the qt-cmake of the Qt
# that scripts/windows-qt builds (scripts/windows-gui does). Without it, kolvenctl.exe only.
if(KOLVEN_GUI)
    find_package(Qt6 6.4 QUIET COMPONENTS Widgets)
    if(NOT Qt6_FOUND)
        set(KOLVEN_GUI OFF)
    endif()
endif()

# Debian ships GoogleTest as source; it is built here with the cross compiler.
set(KOLVEN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source folder")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${KOLVEN_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Its own CMake files name the targets GTest::gtest and GTest::gtest_main, as find_package(GTest) does.

# g++ 12 warns of an overlapping memcpy inside libstdc++'s own string code when it inlines
# std::string concatenation (GCC bug 105329, a false report): not a finding of ours.
add_compile_options(-Wno-restrict)
