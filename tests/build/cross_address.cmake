# A cross build checks the address when it is configured, with the check
# built for this machine, before anything is compiled; and it hands the
# address to the build of its tools for this machine (cmake/host_tools.cmake)
# exactly as it is, however it is given: a ';' splits no argument, the end
# of a bracket quote ends nothing, no part of it becomes a setting of its
# own, and a changed address configures the tools' build again.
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
file(REMOVE_RECURSE "${build}")

# build_host_tools_with(<address> <how>): configures the cross build with the
# address given on the command line (how: option) or by a cache script that
# reads it from a file (how: file, as scripts/release gives it), builds its
# tools for this machine, and checks what their build got.
function(build_host_tools_with address how)
    if(how STREQUAL "file")
        file(WRITE "${WORK_DIR}/address.txt" "${address}")
        file(WRITE "${WORK_DIR}/settings.cmake"
             "file(READ \"\${CMAKE_CURRENT_LIST_DIR}/address.txt\" address)\n"
             "set(VARO_WEB_ADDRESS \"\${address}\" CACHE STRING \"\" FORCE)\n")
        set(setting "-C${WORK_DIR}/settings.cmake")
    else()
        set(setting "-DVARO_WEB_ADDRESS=${address}")
    endif()
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}"
                -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF "${setting}"
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the cross build refused the address '${address}', which it can show:\n${out}${err}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target varo_host_tools
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the tools for this machine were not built:\n${out}${err}")
    endif()
    file(READ "${build}/host-tools/web-address/address.txt" received)
    if(NOT received STREQUAL address)
        message(FATAL_ERROR "the tools' build checked the address '${received}', not '${address}'")
    endif()
    file(READ "${build}/host-tools/CMakeCache.txt" cache)
    string(FIND "${cache}" "\nVARO_WEB_ADDRESS:STRING=${address}\n" found)
    if(found EQUAL -1)
        string(REGEX MATCH "\nVARO_WEB_ADDRESS:[^\n]*" got "${cache}")
        message(FATAL_ERROR "the tools' build has not the address '${address}' but:${got}")
    endif()
    if(NOT cache MATCHES "\nCMAKE_CXX_FLAGS:STRING=\n")
        string(REGEX MATCH "\nCMAKE_CXX_FLAGS:[^\n]*" got "${cache}")
        message(FATAL_ERROR "the address set the tools' compiler flags:${got}")
    endif()
endfunction()

# The second configures the same build again, with another address.
build_host_tools_with("fix.example;-DCMAKE_CXX_FLAGS=-DX]==" option)
build_host_tools_with("fix.example]==;\\n\"" file)
file(REMOVE_RECURSE "${WORK_DIR}")
