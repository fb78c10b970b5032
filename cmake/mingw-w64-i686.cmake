# Cross-builds the Windows program for 32-bit Windows on Linux with mingw-w64:
#   cmake --preset windows-x86    (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake)

set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingw_prefix i686-w64-mingw32)

include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
