# Builds the embedded pictures from a folder holding one bad picture or a bad
# descriptions.txt and expects the build to stop with a message that names it
# and says why; the cases named good_* must build, and say EXPECT.
# Each space in EXPECT matches the line breaks CMake wraps its messages at.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCASE=... -DEXPECT=regex [-DTOOLCHAIN=file] -P bad_picture_folder.cmake
#
# With TOOLCHAIN, a cross build with that toolchain file, whose checker is
# built for and run on this machine.

set(folder "${WORK_DIR}/pictures")
set(build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${folder}")
file(GLOB bundled "${SOURCE_DIR}/assets/*.jpg")
file(COPY ${bundled} DESTINATION "${folder}")

set(victim "${folder}/board-2630.jpg")
set(descriptions "${folder}/descriptions.txt")
string(ASCII 27 escape)
string(ASCII 246 latin1_o_umlaut)
string(REPEAT "x" 994 long_text)
if(CASE STREQUAL "good_no_descriptions")
elseif(CASE STREQUAL "good_three_descriptions" OR CASE STREQUAL "good_descriptions_removed")
    file(WRITE "${descriptions}" "Image6\tOur 6300 board\r\nImage9\tOur box\nImage10\tfix.example\n")
elseif(CASE STREQUAL "descriptions_unknown_element")
    file(WRITE "${descriptions}" "Image6\tBoard\nImage11\tAnother board\n")
elseif(CASE STREQUAL "descriptions_duplicate")
    file(WRITE "${descriptions}" "Image6\tBoard\nImage7\tBoard\nImage6\tBoard again\n")
elseif(CASE STREQUAL "descriptions_empty_text")
    file(WRITE "${descriptions}" "Image1\tBoard\nImage6\t\n")
elseif(CASE STREQUAL "descriptions_control")
    file(WRITE "${descriptions}" "Image6\t${escape}[31mBoard\n")
elseif(CASE STREQUAL "descriptions_invalid_utf8")
    file(WRITE "${descriptions}" "Image6\tL${latin1_o_umlaut}tpunkte\n")
elseif(CASE STREQUAL "descriptions_too_long")
    file(WRITE "${descriptions}" "Image6\t${long_text}\n")
elseif(CASE STREQUAL "wrong_size")
    file(COPY_FILE "${SOURCE_DIR}/assets/banner.jpg" "${victim}")
elseif(CASE STREQUAL "truncated")
    execute_process(COMMAND head -c 4000 "${SOURCE_DIR}/assets/board-2630.jpg" OUTPUT_FILE "${victim}")
elseif(CASE STREQUAL "empty")
    file(WRITE "${victim}" "")
elseif(CASE STREQUAL "missing")
    file(REMOVE "${victim}")
elseif(CASE STREQUAL "not_a_jpeg")
    file(WRITE "${victim}" "GIF89a this is not a JPEG at all")
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()

set(cross "")
if(TOOLCHAIN)
    set(cross "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G Ninja ${cross}
            -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF "-DVARO_PICTURE_DIR=${folder}"
    RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(result "${configured}")
set(log "${out}${err}")
if(configured EQUAL 0)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target varo_pictures
                    RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(result "${built}")
    string(APPEND log "${out}${err}")
endif()
if(CASE STREQUAL "good_descriptions_removed" AND result EQUAL 0)
    # The words of a removed descriptions.txt must not stay in the program.
    file(REMOVE "${descriptions}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target varo_pictures
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(log "${out}${err}")
endif()

string(REPLACE " " "[ \n]+" EXPECT "${EXPECT}")
if(CASE MATCHES "^good_")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the build refused a good folder (${CASE}):\n${log}")
    endif()
elseif(result EQUAL 0)
    message(FATAL_ERROR "the build accepted a folder with a ${CASE} picture:\n${log}")
endif()
if(NOT log MATCHES "${EXPECT}")
    message(FATAL_ERROR "the build failed, but its message does not match '${EXPECT}':\n${log}")
endif()
if(TOOLCHAIN)
    if(NOT log MATCHES "host-tools/tools/check_pictures")
        message(FATAL_ERROR "the cross build did not run the checker built for this machine:\n${log}")
    endif()
    # Building the program alone needs neither an emulator nor the tests' GoogleTest.
    foreach(file CMakeCache.txt build.ninja)
        file(STRINGS "${build}/${file}" mentions REGEX "[Ww]ine|qemu|[Gg][Tt]est|googletest")
        if(mentions)
            message(FATAL_ERROR "the cross build without tests looks for an emulator or GoogleTest "
                                "(${build}/${file}):\n${mentions}")
        endif()
    endforeach()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "${CASE}: as expected")
