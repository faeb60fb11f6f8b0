# What the Windows cross-build (cmake/mingw-w64-x86_64.cmake, scripts/windows) does its own way.
set(KOLVEN_GUI OFF CACHE BOOL "" FORCE)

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
