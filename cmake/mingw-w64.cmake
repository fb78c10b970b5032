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

# The build runs its own tools (the picture check) as Windows programs under
# Wine, so the check that guards the embedded pictures is the same in every
# build. Its prefix lives in the build tree, never in the user's home. A
# 32-bit build's tools run in a 32-bit Windows: a 32-bit prefix, under the
# 32-bit Wine loader.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(wine_architecture win64)
    find_program(VARO_WINE NAMES wine64 wine HINTS /usr/lib/wine)
    set(wine_packages "wine and wine64")
else()
    set(wine_architecture win32)
    include("${CMAKE_CURRENT_LIST_DIR}/wine32.cmake")
    varo_find_wine32(VARO_WINE)
    set(wine_packages "wine32:i386 (after 'dpkg --add-architecture i386' and 'apt-get update')")
endif()
if(NOT VARO_WINE)
    message(FATAL_ERROR "The Windows build runs its picture check under Wine, and the Wine for "
                        "${wine_architecture} programs is missing: install ${wine_packages} (scripts/install-deps test does).")
endif()
# A prefix holds 0.6 GB (win32) to 1.3 GB (win64); the Linux build's Wine
# tests pass theirs in (VARO_WINEPREFIX) so that one serves both. WINEARCH
# gives a new prefix the build's own kind.
set(VARO_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
    "Wine prefix in which the build runs its own tools")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env "WINEPREFIX=${VARO_WINEPREFIX}" "WINEARCH=${wine_architecture}" WINEDEBUG=-all
        "WINEDLLOVERRIDES=mscoree,mshtml=" ${VARO_WINE})

# Every program of this build links its C and C++ runtimes in, so each one
# (the shipped executable and the build's own tools) runs with nothing but
# system DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
