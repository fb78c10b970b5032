# Configures the project with a web address the label cannot show as written
# (a control character, or none at all) and expects configuration to stop
# with a message saying so.

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja
            -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF "-DVARO_WEB_ADDRESS=${ADDRESS}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK_DIR}")
if(result EQUAL 0)
    message(FATAL_ERROR "configuration accepted the web address of case ${CASE}")
endif()
if(NOT "${out}${err}" MATCHES "VARO_WEB_ADDRESS (holds a (control character|line separator|bidirectional control)|is empty)")
    message(FATAL_ERROR "configuration failed, but not with the address message:\n${out}${err}")
endif()
