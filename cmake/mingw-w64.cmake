# What both mingw-w64 toolchains share; mingw-w64-x86_64.cmake and
# mingw-w64-i686.cmake set CMAKE_SYSTEM_PROCESSOR and mingw_prefix, then
# include this file.

set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${mingw_prefix}-gcc-win32 ${mingw_prefix}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_prefix}-g++-win32 ${mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_prefix}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program of this build links its C and C++ runtimes in, so each one
# (the shipped executable and the test helpers) runs with nothing but system
# DLLs beside it. The build's own tools are built for and run on this machine
# (cmake/host_tools.cmake): the build needs mingw-w64 and CMake, no Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
