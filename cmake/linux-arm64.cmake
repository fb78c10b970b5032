# Cross-builds the Linux program for 64-bit ARM (arm64, aarch64: a Raspberry
# Pi 3, 4 or 5 with a 64-bit system) on a Debian PC, with Debian's cross
# compiler and the arm64 libraries installed beside the PC's own:
#   cmake --preset linux-arm64    (or -DCMAKE_TOOLCHAIN_FILE=cmake/linux-arm64.cmake)
#
# Needs `dpkg --add-architecture arm64`, crossbuild-essential-arm64,
# qt6-base-dev:arm64 and libturbojpeg0-dev:arm64 (scripts/install-deps arm64);
# Qt's moc and rcc are the PC's own (qt6-base-dev-tools). The Debian package
# is built with `dpkg-buildpackage -a arm64`, which hands debhelper the same
# settings.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(multiarch aarch64-linux-gnu)

find_program(CMAKE_C_COMPILER NAMES ${multiarch}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${multiarch}-g++ REQUIRED)

# Debian keeps the arm64 libraries and their pkg-config files in the
# multiarch folders of /usr, beside the PC's own.
set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${multiarch}/pkgconfig:/usr/share/pkgconfig")
find_program(PKG_CONFIG_EXECUTABLE NAMES ${multiarch}-pkg-config pkg-config)
