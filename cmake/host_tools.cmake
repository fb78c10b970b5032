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
# (the web address) passed on in a cache script (varo_host_setting),
# and none of the target's compiler or flags:
# CXX_FOR_BUILD, CXXFLAGS_FOR_BUILD and LDFLAGS_FOR_BUILD, as Debian's build
# tools name them, choose the build machine's where set.

include(ExternalProject)
include("${CMAKE_CURRENT_LIST_DIR}/nested_build.cmake")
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

# varo_host_setting(<folder> <name> <value>): one setting of the host build,
# exactly as it is here, in <folder>/settings.cmake, the cache script the host
# build is configured with. The value travels in a file of its own, which
# the script reads: a ';', a quote or a bracket in it (a shop's address may
# hold any of them) stays part of the value instead of splitting a list or
# ending a quoted argument. A file that would not change is left alone, so
# an unchanged setting does not configure the host build again.
function(varo_host_setting folder name value)
    file(WRITE "${folder}/${name}.new" "${value}")
    configure_file("${folder}/${name}.new" "${folder}/${name}.txt" COPYONLY)
    file(REMOVE "${folder}/${name}.new")
    string(CONCAT lines "file(READ \"\${CMAKE_CURRENT_LIST_DIR}/${name}.txt\" value)\n"
                        "set(${name} \"\${value}\" CACHE STRING \"\" FORCE)\n")
    set_property(GLOBAL APPEND_STRING PROPERTY VARO_HOST_SETTINGS_SCRIPT "${lines}")
    set_property(GLOBAL APPEND PROPERTY VARO_HOST_SETTING_FILES "${folder}/${name}.txt")
endfunction()

# varo_add_host_build(): the host build, making the tools' files.
function(varo_add_host_build)
    get_property(locations GLOBAL PROPERTY VARO_HOST_TOOL_FILES)
    set(folder "${VARO_HOST_TOOLS_DIR}-settings")
    set_property(GLOBAL PROPERTY VARO_HOST_SETTINGS_SCRIPT
                 "# The settings of the host build (cmake/host_tools.cmake), each read from its file.\n")
    set_property(GLOBAL PROPERTY VARO_HOST_SETTING_FILES "")
    varo_host_setting("${folder}" VARO_HOST_TOOLS_ONLY ON)
    varo_host_setting("${folder}" CMAKE_BUILD_TYPE Release)
    varo_host_setting("${folder}" CMAKE_CXX_COMPILER "${VARO_HOST_CXX}")
    varo_host_setting("${folder}" CMAKE_CXX_FLAGS "$ENV{CXXFLAGS_FOR_BUILD}")
    varo_host_setting("${folder}" CMAKE_EXE_LINKER_FLAGS "$ENV{LDFLAGS_FOR_BUILD}")
    varo_host_setting("${folder}" VARO_WEB_ADDRESS "${VARO_WEB_ADDRESS}")
    set(settings "${folder}/settings.cmake")
    get_property(script GLOBAL PROPERTY VARO_HOST_SETTINGS_SCRIPT)
    get_property(setting_files GLOBAL PROPERTY VARO_HOST_SETTING_FILES)
    file(WRITE "${settings}.new" "${script}")
    configure_file("${settings}.new" "${settings}" COPYONLY)
    file(REMOVE "${settings}.new")
    ExternalProject_Add(varo_host_tools
        SOURCE_DIR "${PROJECT_SOURCE_DIR}"
        BINARY_DIR "${VARO_HOST_TOOLS_DIR}"
        # The target's compiler and flags stay out of the host build.
        CONFIGURE_COMMAND ${VARO_BUILD_MACHINE_ENV}
            "${CMAKE_COMMAND}" -S <SOURCE_DIR> -B <BINARY_DIR> -G "${CMAKE_GENERATOR}" -C "${settings}"
        BUILD_COMMAND "${CMAKE_COMMAND}" --build <BINARY_DIR> ${VARO_NESTED_BUILD_OPTIONS}
        BUILD_BYPRODUCTS ${locations}
        INSTALL_COMMAND ""
        # An edit of a tool's sources rebuilds it; an up-to-date host build
        # costs one quick look.
        BUILD_ALWAYS ON)
    # A changed setting configures the host build again: its command line
    # names only the script, which stays the same.
    ExternalProject_Add_StepDependencies(varo_host_tools configure "${settings}" ${setting_files})
endfunction()
