# A bounded libFuzzer run of the picture checker's JPEG marker parser:
# configures a clang build of this tree in WORK_DIR (the checker only, no
# toolkit), builds jpeg_markers_fuzz, and fuzzes a copy of the corpus for
# SECONDS seconds, so that the corpus in the source tree never changes.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCLANGXX=... -DGENERATOR=... -DSECONDS=30
#         -P fuzz_run.cmake
#
# A crash fails the test and names the input that caused it; add that input as
# a regression case in tests/picture_check. Without clang the test is skipped
# and says why.

foreach(required SOURCE_DIR WORK_DIR GENERATOR SECONDS)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "fuzz_run.cmake needs -D${required}=...")
    endif()
endforeach()

if(NOT CLANGXX)
    message("fuzzing skipped: clang++ was not found when this build was configured; "
            "install clang and libclang-rt-dev (scripts/install-deps test) and configure again")
    return()
endif()

set(build "${WORK_DIR}/build")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}"
            "-DCMAKE_CXX_COMPILER=${CLANGXX}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DVARO_FUZZ=ON -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${output}\nCould not configure the clang build for fuzzing in ${build} "
                        "(status ${status}); the output above says why.")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${build}" --target jpeg_markers_fuzz
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${output}\nCould not build jpeg_markers_fuzz with ${CLANGXX} "
                        "(status ${status}). If the link fails on -fsanitize=fuzzer, install "
                        "libclang-rt-dev.")
endif()

set(corpus "${WORK_DIR}/corpus")
set(artifacts "${WORK_DIR}/crashers")
file(REMOVE_RECURSE "${corpus}" "${artifacts}")
file(MAKE_DIRECTORY "${artifacts}")
file(COPY "${SOURCE_DIR}/tools/picture_check/fuzz/corpus/" DESTINATION "${corpus}")

execute_process(
    COMMAND "${build}/tools/picture_check/jpeg_markers_fuzz" -max_total_time=${SECONDS}
            -print_final_stats=1 "-artifact_prefix=${artifacts}/" "${corpus}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCH "stat::number_of_executed_units: *([0-9]+)" executed "${output}")
set(executed "${CMAKE_MATCH_1}")
file(GLOB crashers "${artifacts}/*")
list(LENGTH crashers crasher_count)
if(NOT status EQUAL 0 OR crasher_count GREATER 0)
    string(REPLACE ";" "\n  " crasher_list "${crashers}")
    message(FATAL_ERROR "${output}\nThe JPEG marker parser failed under the fuzzer (status "
                        "${status}) after ${executed} inputs. The input that broke it:\n  "
                        "${crasher_list}\nReplay it with: ${build}/tools/picture_check/"
                        "jpeg_markers_fuzz <file>; then add it as a regression case in "
                        "tests/picture_check.")
endif()
if(NOT executed)
    message(FATAL_ERROR "${output}\nThe fuzzer ended without reporting how many inputs it ran.")
endif()
file(GLOB grown "${corpus}/*")
list(LENGTH grown corpus_size)
message("fuzzing: ${executed} inputs in ${SECONDS} s, 0 crashers; the corpus grew to "
        "${corpus_size} inputs (kept in ${corpus}, the source tree's is unchanged)")
