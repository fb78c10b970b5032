# The address check (check_web_address, what configuring runs) on a table of
# addresses, each given as its bytes in hex so that any byte can be written:
# the refused ones must stop with their message (position and code point),
# the accepted ones pass untouched.
#
#   cmake -DCHECKER=.../check_web_address -DWORK_DIR=... -P web_address_table.cmake

cmake_policy(VERSION 3.25)

# name | bytes in hex | "accepted", or what the refusal must say
set(cases
    "default|7265706169722e6578616d706c65|accepted"
    "quotes_and_backslash|22612227625c63|accepted"
    "dollars_kept|2428656e762e484f4d45292e24|accepted"
    "dollar_braces_kept|247b484f4d457d247b4e65776c696e657d2e6578616d706c65|accepted"
    "markup_shown_literally|3c623e6669783c2f623e2e6578616d706c65|accepted"
    "non_ascii_letters|c3a9c3bc2ee4be8b|accepted"
    "arabic|d985d8abd8a7d984|accepted"
    "emoji|f09f9492|accepted"
    "list_separator_kept|6669782e6578616d706c653b2d44434d414b455f4358585f464c4147533d2d4458|accepted"
    "bracket_end_kept|6669782e6578616d706c655d3d3d|accepted"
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
    "line_separator|61e280a862|holds a line separator \\(U\\+2028\\) at character 2"
    "paragraph_separator|e280a9|holds a paragraph separator \\(U\\+2029\\) at character 1"
    "latin1_byte|66e9|invalid UTF-8 at byte 2 \\(0xE9"
    "lone_continuation|6180|invalid UTF-8 at byte 2 \\(0x80"
    "cut_short|61e282|invalid UTF-8 at byte 2 \\(0xE2"
    "overlong_slash|c0af|invalid UTF-8 at byte 1 \\(0xC0"
    "surrogate|eda080|invalid UTF-8 at byte 1 \\(0xED"
    "past_u10ffff|f4908080|invalid UTF-8 at byte 1 \\(0xF4")

file(MAKE_DIRECTORY "${WORK_DIR}")
set(address_file "${WORK_DIR}/address.txt")
set(failures "")
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 hex)
    list(GET fields 2 expect)
    string(LENGTH "${hex}" digits)
    set(address "")
    set(at 0)
    while(at LESS digits)
        string(SUBSTRING "${hex}" ${at} 2 byte)
        math(EXPR code "0x${byte}")
        string(ASCII ${code} character)
        string(APPEND address "${character}")
        math(EXPR at "${at} + 2")
    endwhile()
    file(WRITE "${address_file}" "${address}")
    execute_process(COMMAND "${CHECKER}" "${address_file}" RESULT_VARIABLE result ERROR_VARIABLE err)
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

# Up to 253 characters pass, as a host name does (counted in characters,
# not bytes); a longer address is refused with its length, and one of
# 100,000 is read in one pass (the time is measured, not tested here), a
# refused character at its very end found at its place.
string(REPEAT "a" 245 longest)
string(ASCII 195 169 e_acute)
string(REPEAT "${e_acute}" 245 accented)
string(REPEAT "${e_acute}" 50000 accents)
string(REPEAT "b" 49992 letters)
string(ASCII 27 escape)
foreach(entry "253|${longest}.example|accepted" "253 accented|${accented}.example|accepted"
              "254|${longest}a.example|is 254 characters long; a web address's host name stops at 253"
              "100000|${accents}${letters}.example|is 100000 characters long"
              "100001|${accents}${letters}.example${escape}|at character 100001")
    string(REGEX MATCH "^([^|]*)[|](.*)[|]([^|]*)$" matched "${entry}")
    file(WRITE "${address_file}" "${CMAKE_MATCH_2}")
    set(expect "${CMAKE_MATCH_3}")
    execute_process(COMMAND "${CHECKER}" "${address_file}" RESULT_VARIABLE result ERROR_VARIABLE err)
    if(expect STREQUAL "accepted" AND NOT result EQUAL 0)
        string(APPEND failures "${CMAKE_MATCH_1} characters: refused: ${err}\n")
    elseif(NOT expect STREQUAL "accepted" AND (result EQUAL 0 OR NOT err MATCHES "${expect}"))
        string(APPEND failures "${CMAKE_MATCH_1} characters: not refused ${expect}: ${err}\n")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
