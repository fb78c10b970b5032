# The address check on a table of addresses, each given as its bytes in hex
# so that any byte can be written: the refused ones must stop with their
# message (position and code point), the accepted ones pass untouched.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P web_address_table.cmake

cmake_policy(VERSION 3.25)

# name | bytes in hex | "accepted", or what the refusal must say
set(cases
    "default|7265706169722e6578616d706c65|accepted"
    "quotes_and_backslash|22612227625c63|accepted"
    "markup_shown_literally|3c623e6669783c2f623e2e6578616d706c65|accepted"
    "non_ascii_letters|c3a9c3bc2ee4be8b|accepted"
    "arabic|d985d8abd8a7d984|accepted"
    "emoji|f09f9492|accepted"
    "empty||is empty, so the label would show nothing"
    "line_feed|61620a63|holds a control character \\(U\\+000A\\) at character 3"
    "tab|0961|control character \\(U\\+0009\\) at character 1"
    "escape|611b5b33316d|control character \\(U\\+001B\\) at character 2"
    "delete|61627f|control character \\(U\\+007F\\) at character 3"
    "c1_next_line|c3a961c285|control character \\(U\\+0085\\) at character 3"
    "c1_csi|61c29b33316d|control character \\(U\\+009B\\) at character 2"
    "arabic_letter_mark|61d89c|bidirectional control \\(U\\+061C\\) at character 2"
    "left_to_right_mark|e2808e61|bidirectional control \\(U\\+200E\\) at character 1"
    "right_to_left_mark|61e2808f|bidirectional control \\(U\\+200F\\)"
    "left_to_right_embedding|e280aa|bidirectional control \\(U\\+202A\\)"
    "pop_directional_formatting|e280ac|bidirectional control \\(U\\+202C\\)"
    "right_to_left_override|6669782ee280ae656c706d6178|bidirectional control \\(U\\+202E\\) at character 5"
    "left_to_right_isolate|e281a6|bidirectional control \\(U\\+2066\\)"
    "pop_directional_isolate|e281a9|bidirectional control \\(U\\+2069\\)"
    "latin1_byte|66e9|not valid UTF-8: byte 2 \\(0xE9\\)"
    "lone_continuation|6180|not valid UTF-8: byte 2 \\(0x80\\)"
    "cut_short|61e282|not valid UTF-8: byte 2 \\(0xE2\\)"
    "overlong_slash|c0af|not valid UTF-8: byte 1 \\(0xC0\\)"
    "surrogate|eda080|not valid UTF-8: byte 1 \\(0xED\\)"
    "past_u10ffff|f4908080|not valid UTF-8: byte 1 \\(0xF4\\)")

# The probe turns the hex back into bytes, so the command line carries only
# hex digits.
file(MAKE_DIRECTORY "${WORK_DIR}")
set(probe "${WORK_DIR}/probe.cmake")
file(WRITE "${probe}" [=[
include("${SOURCE_DIR}/window/web_address_check.cmake")
string(LENGTH "${HEX}" digits)
set(address "")
set(at 0)
while(at LESS digits)
    string(SUBSTRING "${HEX}" ${at} 2 byte)
    math(EXPR code "0x${byte}")
    string(ASCII ${code} character)
    string(APPEND address "${character}")
    math(EXPR at "${at} + 2")
endwhile()
varo_check_web_address("${address}")
]=])
set(failures "")
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 hex)
    list(GET fields 2 expect)
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${SOURCE_DIR}" "-DHEX=${hex}"
                            -P "${probe}"
                    RESULT_VARIABLE result ERROR_VARIABLE err)
    string(REGEX REPLACE "[ \n]+" " " said "${err}")
    if(expect STREQUAL "accepted")
        if(NOT result EQUAL 0)
            string(APPEND failures "${name}: refused, but the label can show it: ${said}\n")
        endif()
    elseif(result EQUAL 0)
        string(APPEND failures "${name}: accepted, but it must be refused with '${expect}'\n")
    elseif(NOT said MATCHES "VARO_WEB_ADDRESS [^.]*${expect}")
        string(APPEND failures "${name}: refused, but not with 'VARO_WEB_ADDRESS ${expect}': ${said}\n")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
