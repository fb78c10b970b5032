# Whether the label's text (one space, then the address) may be too wide for
# the label. The label has a fixed size and Image9 covers its last column, so
# its text must end left of x = 176 px, or its last letters are cut off.
#
# The widest face the program meets is DejaVu Sans Bold, which Wine draws for
# the label's "MS Sans Serif" bold at 16 px; Liberation Sans Bold (Arial's
# metrics), which the Linux program uses, is about a fifth narrower. The
# widths below are DejaVu Sans Bold's advances at 16 px, rounded up, for the
# characters 32 (space) to 126 (~); any other character counts as the widest.
# So the check can warn about an address that would just fit, never miss one
# that does not.

set(VARO_LABEL_TEXT_LIMIT 176) # px: where Image9 begins
set(VARO_LABEL_ADVANCES
    6 8 9 14 12 17 14 5 8 8 9 14 7 7 7 6
    12 12 12 12 12 12 12 12 12 12 7 7 14 14 14 10
    16 13 13 12 14 11 11 14 14 6 6 13 11 16 14 14
    12 14 13 12 11 13 13 18 13 12 12 8 6 8 14 8
    8 11 12 10 12 11 7 12 12 6 6 11 6 17 12 11
    12 12 8 10 8 12 11 15 11 11 10 12 6 12 14)
set(VARO_LABEL_WIDEST_ADVANCE 18)

function(varo_warn_if_label_overflows address)
    string(HEX " ${address}" hex)
    string(LENGTH "${hex}" digits)
    set(width 0)
    set(at 0)
    while(at LESS digits)
        string(SUBSTRING "${hex}" ${at} 2 byte)
        math(EXPR code "0x${byte}")
        math(EXPR at "${at} + 2")
        if(code LESS 127)
            math(EXPR index "${code} - 32")
            list(GET VARO_LABEL_ADVANCES ${index} advance)
        elseif(code GREATER_EQUAL 192)
            set(advance ${VARO_LABEL_WIDEST_ADVANCE}) # the first byte of a UTF-8 character
        else()
            set(advance 0) # a continuation byte of the same character
        endif()
        math(EXPR width "${width} + ${advance}")
    endwhile()
    if(width GREATER_EQUAL VARO_LABEL_TEXT_LIMIT)
        message(WARNING "VARO_WEB_ADDRESS \"${address}\" may not fit the label: \" ${address}\" is up "
                        "to ${width} px wide in the widest face the program is drawn with, and the "
                        "label shows ${VARO_LABEL_TEXT_LIMIT} px before the photo covers it. The end "
                        "of the address may be cut off; about 16 lowercase letters and dots fit.")
    endif()
endfunction()
