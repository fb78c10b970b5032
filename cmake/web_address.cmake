# The check of the web address, run when configuring, before anything is
# compiled: tools/web_address_check, built for the machine that runs the
# build (in a cross build too) into <build>/web-address/checker, and given
# the address in a file, byte for byte, so that nothing in it is read as
# quoting or a list.
#
# Why a build of its own: the rule is the C++ one the descriptions follow (tools/plain_text), so there is one;
# try_run would build it for a cross build's target, which cannot run here, and the build has no tools yet.

include("${CMAKE_CURRENT_LIST_DIR}/build_machine.cmake")

function(varo_check_web_address)
    set(dir "${CMAKE_BINARY_DIR}/web-address")
    set(checker_build "${dir}/checker")
    file(WRITE "${dir}/address.txt" "${VARO_WEB_ADDRESS}")
    if(CMAKE_CROSSCOMPILING)
        set(cxx "${VARO_HOST_CXX}")
    else()
        set(cxx "${CMAKE_CXX_COMPILER}")
    endif()
    # Configured once per build folder (or compiler); later configurations
    # find it built and pay only the look that it is up to date.
    if(NOT EXISTS "${checker_build}/CMakeCache.txt" OR NOT VARO_WEB_ADDRESS_CHECKER_CXX STREQUAL cxx)
        file(REMOVE_RECURSE "${checker_build}")
        execute_process(
            COMMAND ${VARO_BUILD_MACHINE_ENV} "${CMAKE_COMMAND}"
                    -S "${PROJECT_SOURCE_DIR}/tools/web_address_check" -B "${checker_build}"
                    -G "${CMAKE_GENERATOR}" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_COMPILER=${cxx}"
            RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "The check of VARO_WEB_ADDRESS could not be configured for this "
                                "machine (with ${cxx}):\n${out}")
        endif()
        set(VARO_WEB_ADDRESS_CHECKER_CXX "${cxx}" CACHE INTERNAL "")
    endif()
    execute_process(COMMAND ${VARO_BUILD_MACHINE_ENV} "${CMAKE_COMMAND}" --build "${checker_build}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The check of VARO_WEB_ADDRESS could not be built for this machine "
                            "(with ${cxx}):\n${out}")
    endif()
    execute_process(
        COMMAND "${checker_build}/check_web_address${VARO_BUILD_MACHINE_SUFFIX}" "${dir}/address.txt"
        RESULT_VARIABLE result OUTPUT_VARIABLE warning ERROR_VARIABLE refusal)
    string(STRIP "${refusal}" refusal)
    string(STRIP "${warning}" warning)
    if(result EQUAL 1)
        # A refused address stays nowhere: configuring again starts afresh.
        unset(VARO_WEB_ADDRESS CACHE)
        message(FATAL_ERROR "${refusal}")
    elseif(NOT result EQUAL 0)
        message(FATAL_ERROR "The check of VARO_WEB_ADDRESS did not run (${result}): ${refusal}")
    endif()
    if(warning)
        message(WARNING "${warning}")
    endif()
endfunction()
