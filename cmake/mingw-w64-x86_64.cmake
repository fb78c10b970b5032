# Cross-builds the native Windows program (64-bit) on Linux with mingw-w64:
#   cmake --preset windows        (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${mingw_prefix}-gcc-win32 ${mingw_prefix}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_prefix}-g++-win32 ${mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_prefix}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The build runs its own tools (the picture check) as Windows programs under
# Wine, so the check that guards the embedded pictures is the same in every
# build. Its prefix lives in the build tree, never in the user's home.
find_program(VARO_WINE NAMES wine64 wine)
if(NOT VARO_WINE)
    message(FATAL_ERROR "The Windows build runs its picture check under Wine, and Wine is missing: "
                        "install it with 'apt-get install wine wine64' (scripts/install-deps test does).")
endif()
# A prefix holds about 700 MB; the Linux build's Wine tests pass theirs in
# (VARO_WINEPREFIX) so that one serves both.
set(VARO_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
    "Wine prefix in which the build runs its own tools")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env "WINEPREFIX=${VARO_WINEPREFIX}" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" ${VARO_WINE})

# Every program of this build links its C and C++ runtimes in, so each one
# (the shipped executable and the build's own tools) runs with nothing but
# system DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
