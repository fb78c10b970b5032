# varo_web_link(<address> <out>): the link to a web address as the label
# shows it: https:// before it unless it names its scheme, and every byte a
# link may not hold as it is written as %XX (a space, a quote, '&', '<', a
# letter outside ASCII), so the link goes into XML, a manual page or an
# installer's property with no quoting of its own (<out>_ENCODED). <out> is
# empty, and <out>_WHY says why, where the address names no host a link can reach: a
# host name is labels of letters (any script's), digits and '-', neither
# first nor last, between dots, and a port is digits.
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
    set(${out}_WHY "" PARENT_SCOPE)
    string(REGEX REPLACE "^[A-Za-z][A-Za-z0-9+.-]*://" "" host "${address}")
    string(REGEX REPLACE "[/?#].*$" "" host "${host}")
    set(port "")
    if(host MATCHES "^([^:]*):(.*)$")
        set(host "${CMAKE_MATCH_1}")
        set(port "${CMAKE_MATCH_2}")
    endif()
    # Every byte outside ASCII is a letter's (the address is UTF-8 with no
    # control, as its check makes sure); the ASCII ones are the rule's.
    string(REGEX REPLACE "[A-Za-z0-9.-]" "" other "${host}")
    string(HEX "${other}" other_hex)
    set(why "")
    if(host STREQUAL "")
        set(why "it names no host")
    elseif(other_hex MATCHES "^(..)*[0-7]")
        string(REGEX REPLACE "[A-Za-z0-9.-]|[^ -~]" "" ascii "${host}")
        string(SUBSTRING "${ascii}" 0 1 first)
        set(why "its host \"${host}\" holds '${first}', which a host name cannot")
    elseif(host MATCHES "(^|\\.)(-|\\.)" OR host MATCHES "-(\\.|$)" OR host MATCHES "^\\.")
        set(why "its host \"${host}\" has an empty label, or one that begins or ends with '-'")
    elseif(NOT port MATCHES "^[0-9]*$")
        set(why "its port \"${port}\" is not a number")
    endif()
    set(${out}_ENCODED "${link}" PARENT_SCOPE)
    if(why)
        set(${out} "" PARENT_SCOPE)
        set(${out}_WHY "${why}" PARENT_SCOPE)
        return()
    endif()
    set(${out} "${link}" PARENT_SCOPE)
endfunction()

# varo_shop_links(): a shop's address as the build's home page, where it
# makes a link; otherwise none, and a warning (the label still shows the
# address as written).
macro(varo_shop_links)
    if(NOT VARO_WEB_ADDRESS STREQUAL VARO_BUNDLED_BANNER_ADDRESS)
        varo_web_link("${VARO_WEB_ADDRESS}" VARO_HOMEPAGE)
        if(NOT VARO_HOMEPAGE)
            message(WARNING "VARO_WEB_ADDRESS \"${VARO_WEB_ADDRESS}\" makes no link: ${VARO_HOMEPAGE_WHY}. The label "
                            "shows it as written; the metainfo, the manual page and the installer link to no home "
                            "page.")
        endif()
    endif()
endmacro()
