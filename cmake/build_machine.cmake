# What every program built for the machine that runs the build shares: none
# of the target's compiler or flags in its environment, and that machine's
# suffix of programs (the build machine is Linux, Debian; on a Windows one
# its programs end in .exe).

include_guard(GLOBAL)

set(VARO_BUILD_MACHINE_ENV
    "${CMAKE_COMMAND}" -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS --unset=CPPFLAGS
    --unset=LDFLAGS --unset=CMAKE_TOOLCHAIN_FILE --unset=PKG_CONFIG_PATH --unset=PKG_CONFIG_LIBDIR)

if(CMAKE_HOST_WIN32)
    set(VARO_BUILD_MACHINE_SUFFIX .exe)
else()
    set(VARO_BUILD_MACHINE_SUFFIX "")
endif()
