# A cross build hands its settings to the host build (cmake/host_tools.cmake)
# exactly as they are: an address holding a ';' or the end of a bracket
# quote reaches the host build whole, no part of it becomes a setting of its
# own, and a changed address configures the host build again.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=... -P host_settings.cmake

file(REMOVE_RECURSE "${WORK_DIR}")

# The address as a cache script reads it from a file, as scripts/release gives it.
function(build_host_tools_with address)
    file(WRITE "${WORK_DIR}/address.txt" "${address}")
    file(WRITE "${WORK_DIR}/settings.cmake"
         "file(READ \"\${CMAKE_CURRENT_LIST_DIR}/address.txt\" address)\n"
         "set(VARO_WEB_ADDRESS \"\${address}\" CACHE STRING \"\" FORCE)\n")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G Ninja --toolchain "${TOOLCHAIN}"
                -DBUILD_TESTING=OFF -C "${WORK_DIR}/settings.cmake"
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "configuring the cross build failed:\n${out}${err}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}/build" --target varo_host_tools
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the host build failed:\n${out}${err}")
    endif()
    file(READ "${WORK_DIR}/build/host-tools/CMakeCache.txt" cache)
    string(FIND "${cache}" "\nVARO_WEB_ADDRESS:STRING=${address}\n" found)
    if(found EQUAL -1)
        string(REGEX MATCH "\nVARO_WEB_ADDRESS:[^\n]*" got "${cache}")
        message(FATAL_ERROR "the host build has not the address '${address}' but:${got}")
    endif()
    if(NOT cache MATCHES "\nCMAKE_CXX_FLAGS:STRING=\n")
        string(REGEX MATCH "\nCMAKE_CXX_FLAGS:[^\n]*" got "${cache}")
        message(FATAL_ERROR "the host build's C++ flags are not empty but:${got}")
    endif()
endfunction()

build_host_tools_with("fix.example;-DCMAKE_CXX_FLAGS=-DX")
build_host_tools_with("fix.example]==;\\n\"")
file(REMOVE_RECURSE "${WORK_DIR}")
