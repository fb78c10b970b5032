# How a build nested in this one is built: a cross build's host tools, and
# the Windows and arm64 programs the tests run. Each nested build starts a
# build tool of its own, which runs a job per processor beside this build's
# jobs and the other nested builds' (a cross build nests its host tools in
# turn). Alone that is several times more compilers than processors, each
# holding hundreds of megabytes; beside other builds it runs the machine out
# of memory. So each nested build starts no new job while the machine's load
# average is above its number of processors: together they keep to what the
# machine has, and a nested build alone still uses every processor.
#
#   VARO_NESTED_BUILD_OPTIONS  what follows `cmake --build <dir>` in a nested
#                              build's BUILD_COMMAND
include_guard(GLOBAL)

set(VARO_NESTED_BUILD_OPTIONS "")
if(CMAKE_GENERATOR MATCHES "Ninja|Makefiles")
    # Ninja and make both take -l: hold back new jobs above that load.
    cmake_host_system_information(RESULT varo_processors QUERY NUMBER_OF_LOGICAL_CORES)
    set(VARO_NESTED_BUILD_OPTIONS -- -l ${varo_processors})
    unset(varo_processors)
endif()
