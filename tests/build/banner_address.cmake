# Configures the project with an address and a banner and counts the
# warnings that the bundled banner shows another address than the label.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DADDRESS=... -DBANNER=bundled|own
#         -DWARNINGS=0|1 -P banner_address.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
set(settings "-DVARO_WEB_ADDRESS=${ADDRESS}")
if(BANNER STREQUAL "own")
    # A folder of one's own whose banner is another picture of the banner's size.
    set(folder "${WORK_DIR}/pictures")
    file(GLOB bundled "${SOURCE_DIR}/assets/*.jpg")
    file(COPY ${bundled} DESTINATION "${folder}")
    file(COPY_FILE "${SOURCE_DIR}/tools/picture_check/fuzz/corpus/baseline_16x8.jpg"
         "${folder}/banner.jpg")
    list(APPEND settings "-DVARO_PICTURE_DIR=${folder}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G Ninja
            -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF ${settings}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring failed:\n${out}${err}")
endif()
string(REGEX REPLACE "[ \n]+" " " said "${err}")
string(REGEX MATCHALL "The banner \\(Image10\\) is the bundled one, which shows repair\\.example, while the label shows ${ADDRESS}\\. Put your own 362 x 78 px banner\\.jpg"
       warnings "${said}")
list(LENGTH warnings count)
if(NOT count EQUAL WARNINGS)
    message(FATAL_ERROR "${count} warnings about the banner's address, expected ${WARNINGS}:\n${err}")
endif()
