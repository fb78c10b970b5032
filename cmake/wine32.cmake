# varo_find_wine32(<variable>): finds the 32-bit Wine loader, the one that
# runs 32-bit Windows programs. On Debian it is /usr/lib/wine/wine (package
# wine32:i386); /usr/bin/wine is a script that falls back to the 64-bit
# loader when that one is missing, so only a 32-bit ELF program is taken.

function(varo_wine32_loader result candidate)
    file(READ "${candidate}" header LIMIT 5 HEX)
    # "\x7fELF" and class 1: a 32-bit program.
    if(NOT header STREQUAL "7f454c4601")
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

macro(varo_find_wine32 variable)
    find_program(${variable} NAMES wine HINTS /usr/lib/wine VALIDATOR varo_wine32_loader)
endmacro()
