# The build's own tools in a cross build.
#
# A cross build (the Windows programs, the arm64 Debian package) cannot run
# what it compiles for its target, so its tools (tools/: the picture checker
# and whatever it links) are built a second time, for the machine that runs
# the build, with that machine's C++ compiler, into <build>/host-tools, and
# run there: no Wine, no qemu. The target build sees each of them as an
# imported program of the same name, so the commands that run one read the
# same in every build.
#
# The host build is this source tree configured with VARO_HOST_TOOLS_ONLY=ON
# (the description of the window and tools/ alone), the setting they read
# (the web address) passed on in a cache file (host-tools-settings.cmake),
# never on its command line, and none of the target's compiler or flags:
# CXX_FOR_BUILD, CXXFLAGS_FOR_BUILD and LDFLAGS_FOR_BUILD, as Debian's build
# tools name them, choose the build machine's where set.

include(ExternalProject)
include("${CMAKE_CURRENT_LIST_DIR}/build_machine.cmake")
set(host_suffix "${VARO_BUILD_MACHINE_SUFFIX}")

set(VARO_HOST_TOOLS_DIR "${CMAKE_BINARY_DIR}/host-tools")

if(DEFINED ENV{CXX_FOR_BUILD})
    set(host_cxx_default "$ENV{CXX_FOR_BUILD}")
else()
    find_program(host_cxx_default NAMES c++ g++ clang++ NO_CACHE NO_CMAKE_FIND_ROOT_PATH)
endif()
set(VARO_HOST_CXX "${host_cxx_default}" CACHE FILEPATH
    "C++ compiler of the machine running the build, for the build's own tools in a cross build")
if(NOT VARO_HOST_CXX)
    message(FATAL_ERROR "A cross build compiles its own tools (the picture checker) for the machine it runs on, "
                        "and no C++ compiler for this machine was found: install g++ "
                        "(scripts/install-deps build), or give -DVARO_HOST_CXX=/path/to/c++.")
endif()

# varo_host_tools(<target>...): the programs of these names from
# tools/CMakeLists.txt, built by the host build, as imported programs of this
# build; called once, with every tool the build runs. The host build itself
# is added once the whole tree is configured, so that it gets the settings
# as they end up, whichever folder defines them.
function(varo_host_tools)
    set(locations "")
    foreach(tool IN LISTS ARGN)
        set(location "${VARO_HOST_TOOLS_DIR}/tools/${tool}${host_suffix}")
        list(APPEND locations "${location}")
        add_executable(${tool} IMPORTED GLOBAL)
        set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION "${location}")
        add_dependencies(${tool} varo_host_tools)
    endforeach()
    set_property(GLOBAL PROPERTY VARO_HOST_TOOL_FILES "${locations}")
    cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL varo_add_host_build)
endfunction()

# The host build's settings as a cache file; the address is read from the
# file its check reads (cmake/web_address.cmake), so none of its characters
# is written into a script. Rewritten only when they change, which
# configures the host build again.
function(varo_write_host_settings file)
    set(lines "")
    foreach(setting "VARO_HOST_TOOLS_ONLY|BOOL|ON" "CMAKE_BUILD_TYPE|STRING|Release"
                    "CMAKE_CXX_COMPILER|FILEPATH|${VARO_HOST_CXX}"
                    "CMAKE_CXX_FLAGS|STRING|$ENV{CXXFLAGS_FOR_BUILD}"
                    "CMAKE_EXE_LINKER_FLAGS|STRING|$ENV{LDFLAGS_FOR_BUILD}")
        string(REGEX MATCH "^([^|]*)[|]([^|]*)[|](.*)$" matched "${setting}")
        varo_cmake_argument("${CMAKE_MATCH_3}" value)
        string(APPEND lines "set(${CMAKE_MATCH_1} ${value} CACHE ${CMAKE_MATCH_2} \"\" FORCE)\n")
    endforeach()
    varo_cmake_argument("${CMAKE_BINARY_DIR}/web-address/address.txt" address_file)
    string(APPEND lines "file(READ ${address_file} address)\n"
                        "set(VARO_WEB_ADDRESS \"\${address}\" CACHE STRING \"\" FORCE)\n")
    file(WRITE "${file}.new" "${lines}")
    configure_file("${file}.new" "${file}" COPYONLY)
    file(REMOVE "${file}.new")
endfunction()

# varo_add_host_build(): the host build, making the tools' files.
function(varo_add_host_build)
    get_property(locations GLOBAL PROPERTY VARO_HOST_TOOL_FILES)
    set(settings "${CMAKE_BINARY_DIR}/host-tools-settings.cmake")
    varo_write_host_settings("${settings}")
    ExternalProject_Add(varo_host_tools
        SOURCE_DIR "${PROJECT_SOURCE_DIR}"
        BINARY_DIR "${VARO_HOST_TOOLS_DIR}"
        # The target's compiler and flags stay out of the host build.
        CONFIGURE_COMMAND ${VARO_BUILD_MACHINE_ENV}
            "${CMAKE_COMMAND}" -S <SOURCE_DIR> -B <BINARY_DIR> -G "${CMAKE_GENERATOR}" -C "${settings}"
        BUILD_COMMAND "${CMAKE_COMMAND}" --build <BINARY_DIR>
        BUILD_BYPRODUCTS ${locations}
        INSTALL_COMMAND ""
        # An edit of a tool's sources rebuilds it; an up-to-date host build
        # costs one quick look.
        BUILD_ALWAYS ON)
    ExternalProject_Add_StepDependencies(varo_host_tools configure "${settings}")
endfunction()
