# The whole test suite again, built with AddressSanitizer, UndefinedBehavior-
# Sanitizer and LeakSanitizer: configures this tree with the settings of the
# `sanitize` preset (Debug, VARO_SANITIZE=ON) in WORK_DIR, builds it, and runs
# its tests with every sanitizer finding fatal.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX_COMPILER=...
#         -DSUPPRESSIONS=.../lsan.supp -DJOBS=2 -DEXCLUDE_LABELS=regex
#         [-DPICTURE_DIR=...] [-DWEB_ADDRESS=...] [-DPYTHON=...] -P sanitizer_suite.cmake

foreach(required SOURCE_DIR WORK_DIR GENERATOR CXX_COMPILER SUPPRESSIONS JOBS EXCLUDE_LABELS)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "sanitizer_suite.cmake needs -D${required}=...")
    endif()
endforeach()
if(NOT EXISTS "${SUPPRESSIONS}")
    message(FATAL_ERROR "the LeakSanitizer suppressions file ${SUPPRESSIONS} is missing")
endif()

set(configure_args
    -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DCMAKE_BUILD_TYPE=Debug -DVARO_SANITIZE=ON
    -DBUILD_TESTING=ON)
if(PICTURE_DIR)
    list(APPEND configure_args "-DVARO_PICTURE_DIR=${PICTURE_DIR}")
endif()
if(DEFINED WEB_ADDRESS)
    list(APPEND configure_args "-DVARO_WEB_ADDRESS=${WEB_ADDRESS}")
endif()
# The same interpreter as the outer build's tests, with the same modules.
if(PYTHON)
    list(APPEND configure_args "-DPython3_EXECUTABLE=${PYTHON}")
endif()

function(run_step what)
    string(TIMESTAMP started "%s")
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
    string(TIMESTAMP ended "%s")
    math(EXPR seconds "${ended} - ${started}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "The sanitizer run failed while it ${what} (status ${status}); "
                            "the output above says where.")
    endif()
    message("sanitizer run: ${what} in ${seconds} s")
endfunction()

run_step("configured the build in ${WORK_DIR}" "${CMAKE_COMMAND}" ${configure_args})
run_step("built everything" "${CMAKE_COMMAND}" --build "${WORK_DIR}" --parallel ${JOBS})

# halt_on_error and -fno-sanitize-recover make the first finding end the
# test; detect_leaks makes a leak at exit one. The suppressions cover only
# memory that system libraries keep until exit (see the file).
set(ENV{ASAN_OPTIONS} "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=0")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1")
set(ENV{LSAN_OPTIONS} "suppressions=${SUPPRESSIONS}")
run_step("ran the test suite"
    "${CMAKE_CTEST_COMMAND}" --test-dir "${WORK_DIR}" --output-on-failure --parallel ${JOBS}
    --label-exclude "${EXCLUDE_LABELS}")
