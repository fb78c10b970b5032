# The program's version and release date, read from the newest entry of
# debian/changelog, the one place they are written. CMake reads the file
# itself, so that a build needs no Debian tool: the Windows cross build and
# a plain build on any system read it alike.
#
# varo_read_changelog(<file> <prefix>) sets, from the newest entry:
#   <prefix>_SOURCE     the source package's name
#   <prefix>_VERSION    the Debian version, as written ("1.0-1")
#   <prefix>_UPSTREAM   its upstream part ("1.0"), the project's version
#   <prefix>_INSTALLER  the Windows Installer's version (below)
#   <prefix>_TIMESTAMP  the entry's date in seconds since 1970 (UTC), what
#                       dpkg-parsechangelog -STimestamp gives
#   <prefix>_DATE       that date as YYYY-MM-DD (UTC), the release date
#
# The Windows Installer's version. Windows Installer compares only the first
# three fields of a version (major.minor.build), the third at most 65535, and
# replaces an installed product only by a higher one (or the same, see
# dist/win/installer.wxs.in). Every build must get a version in the order
# dpkg --compare-versions sorts them, so the rule accepts these forms alone:
#
#   MAJOR.MINOR[.PATCH]-REVISION                      1.0-1
#   MAJOR.MINOR[.PATCH]-REVISION~debNuM               1.0-1~deb13u1 (a stable update)
#   MAJOR.MINOR[.PATCH]-REVISION~bpoN+M               1.0-2~bpo12+1 (a backport)
#
# each with a derived build's "+LOCAL" after it (a repair shop's,
# "1.0-1+shop.fix.example", "1.0-1~deb13u1+shop.fix.example"). N is a Debian
# release from 12 to 15, M from 1 to 7. The build field is
#
#   PATCH * 4096 + REVISION * 128 + 2 * BASE + DERIVED
#
# where BASE orders the builds of one revision as dpkg does: every ~bpo one
# (by N, then M), then every ~deb one (by N, then M), then the revision itself;
# DERIVED is 1 for a "+LOCAL" build. So 1.0-1~bpo12+1 -> 1.0.128,
# 1.0-1~deb13u1 -> 1.0.198, 1.0-1~deb13u1+shop.x -> 1.0.199,
# 1.0-1~deb13u2 -> 1.0.200, 1.0-1 -> 1.0.240, 1.0-1+shop.x -> 1.0.241,
# 1.0-2 -> 1.0.368, 1.0.1-1 -> 1.0.4336. The fields are bounded so that the
# build field holds them all: major up to 255, minor up to 99 (the version
# strings' two digits), patch up to 15, revision up to 31. The builds derived
# from one build (two shops, or one shop's corrected pictures,
# "1.0-1+shop.fix.example+2") share a version; the installer replaces the
# same version, and tells the builds apart by its codes.

set(VARO_INSTALLER_MAX_MAJOR 255)
set(VARO_INSTALLER_MAX_MINOR 99)
set(VARO_INSTALLER_MAX_PATCH 15)
set(VARO_INSTALLER_MAX_REVISION 31)
set(VARO_INSTALLER_PATCH_STEP 4096)
set(VARO_INSTALLER_REVISION_STEP 128)
# The "~" builds: the Debian releases, and the updates (or backports) of each.
set(VARO_INSTALLER_FIRST_RELEASE 12)
set(VARO_INSTALLER_LAST_RELEASE 15)
set(VARO_INSTALLER_MAX_UPDATE 7)

# varo_debian_version(<version> <prefix>): the parts of a Debian version and
# the installer's version, or <prefix>_ERROR saying why it has none.
function(varo_debian_version version prefix)
    set(error "")
    set(rule "Write it as MAJOR.MINOR[.PATCH]-REVISION, optionally followed by ~debNuM (a stable update) or \
~bpoN+M (a backport), N from ${VARO_INSTALLER_FIRST_RELEASE} to ${VARO_INSTALLER_LAST_RELEASE} and M from 1 to \
${VARO_INSTALLER_MAX_UPDATE}, and then by +LOCAL for a derived build (say 1.0-1, 1.0-1+shop.fix.example, \
1.0-1~deb13u1 or 1.0-2~bpo12+1), without an epoch")
    set(tilde_kind "")
    if(version MATCHES "^([0-9]+)\\.([0-9]+)(\\.([0-9]+))?-([0-9]+)(~[0-9A-Za-z.+~]*)?(\\+[0-9A-Za-z.+~]+)?$")
        set(major "${CMAKE_MATCH_1}")
        set(minor "${CMAKE_MATCH_2}")
        set(patch "${CMAKE_MATCH_4}")
        set(revision "${CMAKE_MATCH_5}")
        set(tilde "${CMAKE_MATCH_6}")
        set(local "${CMAKE_MATCH_7}")
        # A backport's "+M" is its own; a derived build's "+LOCAL" follows it.
        if(tilde MATCHES "^~bpo([0-9]+)\\+([0-9]+)(\\+.+)?$")
            set(tilde_kind bpo)
        elseif(tilde MATCHES "^~deb([0-9]+)u([0-9]+)(\\+.+)?$")
            set(tilde_kind deb)
        elseif(NOT tilde STREQUAL "")
            set(error "The Debian version \"${version}\" has no Windows Installer version: its \"~\" part is \
neither ~debNuM nor ~bpoN+M. ${rule}.")
        endif()
        if(tilde_kind)
            set(release "${CMAKE_MATCH_1}")
            set(update "${CMAKE_MATCH_2}")
            if(NOT CMAKE_MATCH_3 STREQUAL "")
                set(local "${CMAKE_MATCH_3}")
            endif()
        endif()
    else()
        set(error "The Debian version \"${version}\" has no Windows Installer version. ${rule}.")
    endif()
    if(NOT error)
        set(upstream "${major}.${minor}")
        if(NOT patch STREQUAL "")
            string(APPEND upstream ".${patch}")
        else()
            set(patch 0)
        endif()
        foreach(field major minor patch revision)
            string(TOUPPER "${field}" upper)
            # Leading zeros would read as octal nowhere here, but "1.01" and
            # "1.1" are one version to Debian and two texts to everyone else.
            if(${field} MATCHES "^0[0-9]")
                set(error "The Debian version \"${version}\": its ${field} \"${${field}}\" has a leading zero. ${rule}.")
            elseif(${field} GREATER VARO_INSTALLER_MAX_${upper})
                set(error "The Debian version \"${version}\": its ${field} ${${field}} is above \
${VARO_INSTALLER_MAX_${upper}}, the highest whose Windows Installer version still sorts as Debian sorts the versions.")
            endif()
        endforeach()
    endif()
    if(NOT error AND tilde_kind)
        if(release MATCHES "^0" OR update MATCHES "^0")
            set(error "The Debian version \"${version}\": its ~${tilde_kind} part has a leading zero or a 0. ${rule}.")
        elseif(release LESS VARO_INSTALLER_FIRST_RELEASE OR release GREATER VARO_INSTALLER_LAST_RELEASE)
            set(error "The Debian version \"${version}\": its Debian release ${release} is outside \
${VARO_INSTALLER_FIRST_RELEASE} to ${VARO_INSTALLER_LAST_RELEASE}, the ones the Windows Installer version has room for. \
${rule}.")
        elseif(update GREATER VARO_INSTALLER_MAX_UPDATE)
            set(error "The Debian version \"${version}\": its ~${tilde_kind} number ${update} is above \
${VARO_INSTALLER_MAX_UPDATE}, the highest the Windows Installer version has room for. ${rule}.")
        endif()
    endif()
    if(error)
        set(${prefix}_ERROR "${error}" PARENT_SCOPE)
        return()
    endif()
    # The builds of one revision, in dpkg's order: ~bpo before ~deb (b < d),
    # each by its release and then its number, and the revision last.
    math(EXPR releases "${VARO_INSTALLER_LAST_RELEASE} - ${VARO_INSTALLER_FIRST_RELEASE} + 1")
    math(EXPR per_kind "${releases} * ${VARO_INSTALLER_MAX_UPDATE}")
    if(tilde_kind STREQUAL "")
        math(EXPR base "2 * ${per_kind}")
    else()
        math(EXPR base "(${release} - ${VARO_INSTALLER_FIRST_RELEASE}) * ${VARO_INSTALLER_MAX_UPDATE} + ${update} - 1")
        if(tilde_kind STREQUAL deb)
            math(EXPR base "${base} + ${per_kind}")
        endif()
    endif()
    set(derived 0)
    if(NOT local STREQUAL "")
        set(derived 1)
    endif()
    math(EXPR build "${patch} * ${VARO_INSTALLER_PATCH_STEP} + ${revision} * ${VARO_INSTALLER_REVISION_STEP} \
+ 2 * ${base} + ${derived}")
    set(${prefix}_ERROR "" PARENT_SCOPE)
    set(${prefix}_UPSTREAM "${upstream}" PARENT_SCOPE)
    set(${prefix}_INSTALLER "${major}.${minor}.${build}" PARENT_SCOPE)
endfunction()

set(VARO_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

# varo_days_from_civil(<year> <month> <day> <out>): days since 1970-01-01 of
# a date of the proleptic Gregorian calendar (years from 1 on), counting
# from March so that the leap day ends the year.
function(varo_days_from_civil year month day out)
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR month_from_march "${month} + 9")
    else()
        math(EXPR month_from_march "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    set(${out} ${days} PARENT_SCOPE)
endfunction()

# varo_civil_from_days(<days> <out>): the date YYYY-MM-DD of a day counted
# from 1970-01-01, the inverse of the above.
function(varo_civil_from_days days out)
    math(EXPR shifted "${days} + 719468")
    math(EXPR era "${shifted} / 146097")
    math(EXPR day_of_era "${shifted} - ${era} * 146097")
    math(EXPR year_of_era "(${day_of_era} - ${day_of_era} / 1460 + ${day_of_era} / 36524 - ${day_of_era} / 146096) / 365")
    math(EXPR day_of_year "${day_of_era} - (365 * ${year_of_era} + ${year_of_era} / 4 - ${year_of_era} / 100)")
    math(EXPR month_from_march "(5 * ${day_of_year} + 2) / 153")
    math(EXPR day "${day_of_year} - (153 * ${month_from_march} + 2) / 5 + 1")
    math(EXPR year "${year_of_era} + ${era} * 400")
    if(month_from_march LESS 10)
        math(EXPR month "${month_from_march} + 3")
    else()
        math(EXPR month "${month_from_march} - 9")
        math(EXPR year "${year} + 1")
    endif()
    foreach(field month day)
        if(${field} LESS 10)
            set(${field} "0${${field}}")
        endif()
    endforeach()
    set(${out} "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()

# varo_changelog_date(<date> <prefix>): an entry's date as Debian writes it
# ("Fri, 18 Dec 2026 12:00:00 +0000", RFC 5322) in seconds and as the UTC
# day, or <prefix>_ERROR.
function(varo_changelog_date date prefix)
    set(${prefix}_ERROR "" PARENT_SCOPE)
    # The day of the week is optional, and says nothing the date does not.
    string(REGEX REPLACE "^[A-Z][a-z][a-z], " "" numbers "${date}")
    if(NOT numbers MATCHES "^([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) \
([0-2][0-9]):([0-5][0-9]):([0-6][0-9]) ([+-])([0-9][0-9])([0-5][0-9])$")
        set(${prefix}_ERROR "its date \"${date}\" is not written as \"Fri, 18 Dec 2026 12:00:00 +0000\"" PARENT_SCOPE)
        return()
    endif()
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(hours ${CMAKE_MATCH_4})
    set(minutes ${CMAKE_MATCH_5})
    set(seconds ${CMAKE_MATCH_6})
    set(sign ${CMAKE_MATCH_7})
    set(offset_hours ${CMAKE_MATCH_8})
    set(offset_minutes ${CMAKE_MATCH_9})
    list(FIND VARO_MONTHS "${CMAKE_MATCH_2}" month)
    if(month LESS 0)
        set(${prefix}_ERROR "its date \"${date}\" names no month (Jan to Dec)" PARENT_SCOPE)
        return()
    endif()
    math(EXPR month "${month} + 1")
    # math() reads a leading zero as decimal; strip it all the same for the
    # comparisons below, which are numeric.
    foreach(field day hours minutes seconds offset_hours offset_minutes)
        string(REGEX REPLACE "^0([0-9])$" "\\1" ${field} "${${field}}")
    endforeach()
    varo_days_from_civil(${year} ${month} 1 first_of_month)
    math(EXPR next_month "${month} % 12 + 1")
    math(EXPR next_year "${year} + ${month} / 12")
    varo_days_from_civil(${next_year} ${next_month} 1 first_of_next)
    math(EXPR days_in_month "${first_of_next} - ${first_of_month}")
    if(day LESS 1 OR day GREATER days_in_month OR hours GREATER 23 OR seconds GREATER 60)
        set(${prefix}_ERROR "its date \"${date}\" is no day or time of the calendar" PARENT_SCOPE)
        return()
    endif()
    varo_days_from_civil(${year} ${month} ${day} days)
    math(EXPR timestamp "${days} * 86400 + ${hours} * 3600 + ${minutes} * 60 + ${seconds} \
${sign} -(${offset_hours} * 3600 + ${offset_minutes} * 60)")
    # The day in UTC: floor division, also for a time before 1970.
    math(EXPR utc_days "${timestamp} / 86400")
    if(timestamp LESS 0 AND NOT utc_days EQUAL 0)
        math(EXPR remainder "${timestamp} % 86400")
        if(NOT remainder EQUAL 0)
            math(EXPR utc_days "${utc_days} - 1")
        endif()
    endif()
    varo_civil_from_days(${utc_days} utc_date)
    set(${prefix}_TIMESTAMP ${timestamp} PARENT_SCOPE)
    set(${prefix}_DATE ${utc_date} PARENT_SCOPE)
endfunction()

# varo_changelog_entry(<text> <prefix>): the newest entry of a changelog's
# text (see varo_read_changelog), or <prefix>_ERROR.
function(varo_changelog_entry text prefix)
    set(${prefix}_ERROR "" PARENT_SCOPE)
    # The first line that is not blank is the newest entry's heading; the
    # first trailer line (" -- maintainer  date") after it closes the entry.
    if(NOT text MATCHES "^[ \t\n]*([a-z0-9][a-z0-9+.-]+) \\(([^)\n]+)\\)[^\n]*\n")
        set(${prefix}_ERROR "its first line is not an entry's heading (\"package (version) \
distribution; urgency=...\")" PARENT_SCOPE)
        return()
    endif()
    set(source "${CMAKE_MATCH_1}")
    set(version "${CMAKE_MATCH_2}")
    string(LENGTH "${CMAKE_MATCH_0}" heading_length)
    string(SUBSTRING "${text}" ${heading_length} -1 rest)
    # The entry ends at the next heading: a trailer after it is another's.
    if(rest MATCHES "\n[a-z0-9][a-z0-9+.-]+ \\(")
        string(FIND "${rest}" "${CMAKE_MATCH_0}" next_heading)
        string(SUBSTRING "${rest}" 0 ${next_heading} rest)
    endif()
    if(NOT "\n${rest}" MATCHES "\n -- [^\n]*>  ([^\n]*[^ \n])")
        set(${prefix}_ERROR "its newest entry has no trailer line (\" -- name <address>  date\")" PARENT_SCOPE)
        return()
    endif()
    varo_changelog_date("${CMAKE_MATCH_1}" date)
    if(date_ERROR)
        set(${prefix}_ERROR "${date_ERROR}" PARENT_SCOPE)
        return()
    endif()
    varo_debian_version("${version}" parsed)
    if(parsed_ERROR)
        set(${prefix}_ERROR "${parsed_ERROR}" PARENT_SCOPE)
        return()
    endif()
    foreach(field SOURCE VERSION)
        string(TOLOWER "${field}" lower)
        set(${prefix}_${field} "${${lower}}" PARENT_SCOPE)
    endforeach()
    foreach(field UPSTREAM INSTALLER)
        set(${prefix}_${field} "${parsed_${field}}" PARENT_SCOPE)
    endforeach()
    set(${prefix}_TIMESTAMP "${date_TIMESTAMP}" PARENT_SCOPE)
    set(${prefix}_DATE "${date_DATE}" PARENT_SCOPE)
endfunction()

# varo_read_changelog(<file> <prefix>): see the top of this file; a changelog
# that gives no version stops the configuration, saying why.
function(varo_read_changelog path prefix)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${path} is missing: the program's version and release date are read from its "
                            "newest entry. Build from a git checkout or from the Debian source package "
                            "(dpkg-source -x varo-vuda-ru-vureduz_<version>.dsc), which hold it; the "
                            "upstream tarball alone does not.")
    endif()
    file(READ "${path}" text)
    varo_changelog_entry("${text}" entry)
    if(entry_ERROR)
        message(FATAL_ERROR "${path}: ${entry_ERROR}. The program's version and release date are read from "
                            "its newest entry.")
    endif()
    foreach(field SOURCE VERSION UPSTREAM INSTALLER TIMESTAMP DATE)
        set(${prefix}_${field} "${entry_${field}}" PARENT_SCOPE)
    endforeach()
    # A new entry is a new version: configure again when the file changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
endfunction()
