# varo_web_link(<address> <out>): the link to a web address as the label
# shows it: https:// before it unless it names its scheme, and every byte a
# link may not hold as it is written as %XX (a space, a quote, '&', '<', a
# letter outside ASCII), so the link goes into XML, a manual page or an
# installer's property with no quoting of its own.
function(varo_web_link address out)
    if(NOT address MATCHES "^[A-Za-z][A-Za-z0-9+.-]*://")
        string(PREPEND address "https://")
    endif()
    set(plain "A-Za-z0-9._~:/?#@!$()*+,=-")
    set(link "")
    set(rest "${address}")
    while(NOT rest STREQUAL "")
        if(rest MATCHES "^[${plain}]+")
            set(run "${CMAKE_MATCH_0}")
            string(APPEND link "${run}")
        else()
            string(REGEX MATCH "^[^${plain}]+" run "${rest}")
            string(HEX "${run}" hex)
            string(TOUPPER "${hex}" hex)
            string(REGEX REPLACE "(..)" "%\\1" hex "${hex}")
            string(APPEND link "${hex}")
        endif()
        string(LENGTH "${run}" length)
        string(SUBSTRING "${rest}" ${length} -1 rest)
    endwhile()
    set(${out} "${link}" PARENT_SCOPE)
endfunction()
