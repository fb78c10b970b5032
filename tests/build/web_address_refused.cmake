# Configures the project with a web address the label cannot show as written
# (a control character, none at all, one longer than a host name) and
# expects configuration to stop with a message saying so, leaving nothing of
# it in the cache.

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja
            -DVARO_QT_FRONTEND=OFF -DBUILD_TESTING=OFF "-DVARO_WEB_ADDRESS=${ADDRESS}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
    file(REMOVE_RECURSE "${WORK_DIR}")
    message(FATAL_ERROR "configuration accepted the web address of case ${CASE}")
endif()
if(NOT "${out}${err}" MATCHES "VARO_WEB_ADDRESS (holds a (control character|line separator|bidirectional control)|is empty|is [0-9]+ characters long)")
    file(REMOVE_RECURSE "${WORK_DIR}")
    message(FATAL_ERROR "configuration failed, but not with the address message:\n${out}${err}")
endif()
# The refused address stays nowhere, not even its first line: the same
# folder configured again with a good address takes that one.
file(STRINGS "${WORK_DIR}/CMakeCache.txt" cached REGEX "^VARO_WEB_ADDRESS:")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja -DVARO_WEB_ADDRESS=fix.example
    RESULT_VARIABLE again OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(STRINGS "${WORK_DIR}/CMakeCache.txt" good REGEX "^VARO_WEB_ADDRESS:")
file(REMOVE_RECURSE "${WORK_DIR}")
if(cached)
    message(FATAL_ERROR "the refused address of case ${CASE} stayed in the cache: ${cached}")
endif()
if(NOT again EQUAL 0 OR NOT good STREQUAL "VARO_WEB_ADDRESS:STRING=fix.example")
    message(FATAL_ERROR "the folder configured again with fix.example gave ${again} and ${good}:\n${out}${err}")
endif()
