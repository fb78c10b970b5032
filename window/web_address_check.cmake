# Whether the label can show the web address exactly as written: one line of
# plain UTF-8 text. Refused, with the character's position and code point:
# an empty address, invalid UTF-8, every C0 and C1 control and DEL, and the
# bidirectional controls, which would reorder what is shown. Quotes,
# backslashes, markup (shown literally) and letters of any script are kept.

set(VARO_BIDI_CONTROLS 0x061C 0x200E 0x200F 0x202A 0x202B 0x202C 0x202D 0x202E 0x2066 0x2067
    0x2068 0x2069)

# The lead bytes of UTF-8 sequences: first, last, the sequence's length and
# the mask of the lead's own bits. C0 and C1 would begin overlong forms.
set(VARO_UTF8_LEAD_BYTES "194 223 2 31" "224 239 3 15" "240 244 4 7")
# Where the second byte is narrower than 128 to 191: lead, lowest, highest
# (no overlong forms, no surrogates, nothing past U+10FFFF).
set(VARO_UTF8_SECOND_BYTES "224 160 191" "237 128 159" "240 144 191" "244 128 143")

function(varo_code_point_text code result)
    math(EXPR hex "${code}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex}" 2 -1 hex)
    string(TOUPPER "${hex}" hex)
    string(LENGTH "${hex}" digits)
    while(digits LESS 4)
        string(PREPEND hex "0")
        math(EXPR digits "${digits} + 1")
    endwhile()
    set(${result} "U+${hex}" PARENT_SCOPE)
endfunction()

function(varo_check_web_address address)
    set(setting "VARO_WEB_ADDRESS")
    if(address STREQUAL "")
        message(FATAL_ERROR "${setting} is empty, so the label would show nothing. Give the "
                            "address the label is to show, or leave the setting out for the "
                            "default (cmake -U ${setting}).")
    endif()
    string(HEX "${address}" hex)
    string(LENGTH "${hex}" digits)
    set(bytes "")
    foreach(at RANGE 0 ${digits} 2)
        if(at LESS digits)
            string(SUBSTRING "${hex}" ${at} 2 byte)
            math(EXPR byte "0x${byte}")
            list(APPEND bytes ${byte})
        endif()
    endforeach()
    list(LENGTH bytes count)

    set(at 0)
    set(character 0)
    while(at LESS count)
        list(GET bytes ${at} lead)
        math(EXPR character "${character} + 1")
        math(EXPR byte_position "${at} + 1")
        set(length 0)
        if(lead LESS 128)
            set(length 1)
            set(code ${lead})
        endif()
        foreach(row IN LISTS VARO_UTF8_LEAD_BYTES)
            string(REPLACE " " ";" row "${row}")
            list(GET row 0 first)
            list(GET row 1 last)
            if(lead GREATER_EQUAL first AND lead LESS_EQUAL last)
                list(GET row 2 length)
                list(GET row 3 mask)
                math(EXPR code "${lead} & ${mask}")
            endif()
        endforeach()
        set(low 128)
        set(high 191)
        foreach(row IN LISTS VARO_UTF8_SECOND_BYTES)
            string(REPLACE " " ";" row "${row}")
            list(GET row 0 first)
            if(lead EQUAL first)
                list(GET row 1 low)
                list(GET row 2 high)
            endif()
        endforeach()
        math(EXPR end "${at} + ${length}")
        set(valid TRUE)
        if(length EQUAL 0 OR end GREATER count)
            set(valid FALSE)
        else()
            math(EXPR next "${at} + 1")
            while(valid AND next LESS end)
                list(GET bytes ${next} continuation)
                if(continuation LESS low OR continuation GREATER high)
                    set(valid FALSE)
                endif()
                math(EXPR code "(${code} << 6) | (${continuation} & 63)")
                set(low 128)
                set(high 191)
                math(EXPR next "${next} + 1")
            endwhile()
        endif()
        if(NOT valid)
            varo_code_point_text(${lead} lead_text)
            string(REPLACE "U+00" "0x" lead_text "${lead_text}")
            message(FATAL_ERROR "${setting} is not valid UTF-8: byte ${byte_position} (${lead_text}) "
                                "does not begin a whole UTF-8 character. Give the address in UTF-8, "
                                "as the label shows it.")
        endif()
        varo_code_point_text(${code} code_text)
        if(code LESS 32 OR (code GREATER_EQUAL 127 AND code LESS_EQUAL 159))
            message(FATAL_ERROR "${setting} holds a control character (${code_text}) at character "
                                "${character}; give a one-line address of plain text, without "
                                "tabs, line breaks or escapes.")
        endif()
        foreach(control IN LISTS VARO_BIDI_CONTROLS)
            if(code EQUAL control)
                message(FATAL_ERROR "${setting} holds a bidirectional control (${code_text}) at "
                                    "character ${character}, which would change the order in "
                                    "which the label shows the address; give the address "
                                    "without it.")
            endif()
        endforeach()
        set(at ${end})
    endwhile()
endfunction()
