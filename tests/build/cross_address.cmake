# A cross build checks the address when it is configured, with the check
# built for this machine, before anything is compiled; the build of its
# tools for this machine gets the address through a cache file, as written.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=file -P cross_address.cmake

set(build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
string(ASCII 226 128 174 right_to_left_override)
set(refused "fix.${right_to_left_override}elpmaxe")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}"
            -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF "-DVARO_WEB_ADDRESS=${refused}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0 OR NOT err MATCHES "VARO_WEB_ADDRESS holds a bidirectional control \\(U\\+202E\\) at character 5")
    message(FATAL_ERROR "the cross build did not refuse the address when configuring:\n${out}${err}")
endif()

# A ';' splits no argument, and ']==' closes no bracket, on the way.
set(kept "fix.example;-DCMAKE_CXX_FLAGS=-DX]==")
file(REMOVE_RECURSE "${build}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}"
            -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF "-DVARO_WEB_ADDRESS=${kept}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the cross build refused an address it can show:\n${out}${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target varo_host_tools
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the tools for this machine were not built:\n${out}${err}")
endif()
file(READ "${build}/host-tools/web-address/address.txt" received)
if(NOT received STREQUAL kept)
    message(FATAL_ERROR "the tools' build got the address '${received}', not '${kept}'")
endif()
file(STRINGS "${build}/host-tools/CMakeCache.txt" flags REGEX "^CMAKE_CXX_FLAGS:")
if(NOT flags STREQUAL "CMAKE_CXX_FLAGS:STRING=")
    message(FATAL_ERROR "the address set the tools' compiler flags: ${flags}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
