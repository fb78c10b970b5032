# Runs the configure-time check of the label's width on one address and
# expects it to warn (EXPECT=warn) or stay quiet (EXPECT=quiet). Without an
# ADDRESS, configures the project itself with no address given, which checks
# the project's default.

if(ADDRESS STREQUAL "")
    file(REMOVE_RECURSE "${WORK_DIR}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja
                -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(ADDRESS "the default")
else()
    set(probe "${WORK_DIR}/probe.cmake")
    file(WRITE "${probe}" "include(\"${SOURCE_DIR}/window/label_fit.cmake\")\n"
                          "varo_warn_if_label_overflows(\"\${ADDRESS}\")\n")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" "-DADDRESS=${ADDRESS}" -P "${probe}"
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the width check failed on \"${ADDRESS}\":\n${out}${err}")
endif()
string(FIND "${err}" "may not fit the label" warned)
if(EXPECT STREQUAL "warn" AND warned EQUAL -1)
    message(FATAL_ERROR "no warning for \"${ADDRESS}\", which is too wide for the label")
elseif(EXPECT STREQUAL "quiet" AND NOT warned EQUAL -1)
    message(FATAL_ERROR "a warning for \"${ADDRESS}\", which fits the label:\n${err}")
endif()
