# Runs the check of the label's width on one address and expects it to warn
# (EXPECT=warn) or stay quiet (EXPECT=quiet). Without an ADDRESS, configures
# the project itself with no address given, which checks the project's
# default.

if(ADDRESS STREQUAL "")
    file(REMOVE_RECURSE "${WORK_DIR}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja
                -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(ADDRESS "the default")
    set(said "${err}")
else()
    file(MAKE_DIRECTORY "${WORK_DIR}")
    file(WRITE "${WORK_DIR}/address.txt" "${ADDRESS}")
    execute_process(COMMAND "${CHECKER}" "${WORK_DIR}/address.txt"
                    RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE err)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the width check failed on \"${ADDRESS}\":\n${said}${err}")
endif()
string(FIND "${said}" "may not fit the label" warned)
if(EXPECT STREQUAL "warn" AND warned EQUAL -1)
    message(FATAL_ERROR "no warning for \"${ADDRESS}\", which is too wide for the label")
elseif(EXPECT STREQUAL "quiet" AND NOT warned EQUAL -1)
    message(FATAL_ERROR "a warning for \"${ADDRESS}\", which fits the label:\n${said}")
endif()
# One figure, the same wherever the width is warned about.
if(EXPECT STREQUAL "warn" AND NOT said MATCHES "up to 16 lowercase letters and dots fit in both programs")
    message(FATAL_ERROR "the warning for \"${ADDRESS}\" does not give the one figure:\n${said}")
endif()
