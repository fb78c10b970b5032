# The version rule (cmake/changelog.cmake) on a table of Debian versions and
# of changelog dates: each version's installer version, or its refusal; the
# installer versions in the order Debian sorts the versions (as dpkg says,
# where it is installed); each date in seconds and as the UTC day (as
# dpkg-parsechangelog says); and the project's own changelog read as dpkg
# reads it.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P version_table.cmake

cmake_policy(VERSION 3.25)
include("${SOURCE_DIR}/cmake/changelog.cmake")
set(failures "")

# Debian version | upstream | installer version, or what the refusal says
set(versions
    "1.0-1|1.0|1.0.240"
    "1.0-2|1.0|1.0.368"
    "1.1-1|1.1|1.1.240"
    "1.0-1+shop.fix.example|1.0|1.0.241"
    "1.0-1+shop.fix.example+2|1.0|1.0.241"
    "1.0-2+shop.fix.example|1.0|1.0.369"
    "1.0.1-1|1.0.1|1.0.4336"
    "2.15-3|2.15|2.15.496"
    "1.0-0|1.0|1.0.112"
    "1.0-0~deb13u1|1.0|1.0.70"
    "255.99.15-31+local|255.99.15|255.99.65521"
    "1.0-1~bpo12+1|1.0|1.0.128"
    "1.0-1~bpo15+7+shop.x|1.0|1.0.183"
    "1.0-1~deb12u1|1.0|1.0.184"
    "1.0-1~deb13u1|1.0|1.0.198"
    "1.0-1~deb13u1+shop.fix.example|1.0|1.0.199"
    "1.0-1~deb13u2|1.0|1.0.200"
    "1.0-1~deb15u7+shop.x|1.0|1.0.239"
    "1:1.0-1||has no Windows Installer version"
    "1.0||has no Windows Installer version"
    "1.0-1+||has no Windows Installer version"
    "1.0-1ubuntu1~x||has no Windows Installer version"
    "1.0-1ubuntu1||has no Windows Installer version"
    "1.0-1~rc1||is neither ~debNuM nor ~bpoN[+]M"
    "1.0-1~deb13||is neither ~debNuM nor ~bpoN[+]M"
    "1.0-1~bpo12+1.1||is neither ~debNuM nor ~bpoN[+]M"
    "1.0-1~deb11u1||its Debian release 11 is outside 12 to 15"
    "1.0-1~bpo16+1||its Debian release 16 is outside 12 to 15"
    "1.0-1~deb13u8||its ~deb number 8 is above 7"
    "1.0-1~deb13u0||has a leading zero or a 0"
    "1.0.0.1-1||has no Windows Installer version"
    "1.0-32||its revision 32 is above 31"
    "1.0.16-1||its patch 16 is above 15"
    "1.100-1||its minor 100 is above 99"
    "256.0-1||its major 256 is above 255"
    "1.01-1||its minor \"01\" has a leading zero")
foreach(row IN LISTS versions)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 version)
    list(GET row 1 upstream)
    list(GET row 2 expected)
    varo_debian_version("${version}" got)
    if(upstream STREQUAL "")
        if(NOT got_ERROR MATCHES "${expected}")
            string(APPEND failures "${version}: not refused with '${expected}' (${got_ERROR}${got_INSTALLER})\n")
        endif()
    elseif(got_ERROR)
        string(APPEND failures "${version}: refused: ${got_ERROR}\n")
    elseif(NOT got_UPSTREAM STREQUAL upstream OR NOT got_INSTALLER STREQUAL expected)
        string(APPEND failures "${version}: ${got_UPSTREAM} and ${got_INSTALLER}, not ${upstream} and ${expected}\n")
    endif()
endforeach()

# In Debian's order: each installer version above the one before, but for
# two builds derived from one revision, which share theirs.
set(ordered 1.0-0 1.0-0+shop.a 1.0-1~bpo12+1 1.0-1~bpo12+1+shop.a 1.0-1~bpo12+2 1.0-1~bpo13+1 1.0-1~deb12u1
            1.0-1~deb13u1 1.0-1~deb13u1+shop.a 1.0-1~deb13u1+shop.a+2 1.0-1~deb13u2 1.0-1~deb15u7 1.0-1 1.0-1+shop.a
            1.0-1+shop.a+2 1.0-1+shop.b 1.0-2~bpo12+1 1.0-2~deb13u1 1.0-2 1.0-9+shop.a 1.0-10 1.0-31 1.0.1-1
            1.0.15-31+x 1.1-1 1.99-1 2.0-1 255.99.15-31)
find_program(DPKG dpkg)
set(previous "")
foreach(version IN LISTS ordered)
    varo_debian_version("${version}" got)
    if(got_ERROR)
        string(APPEND failures "${version}: refused: ${got_ERROR}\n")
    elseif(previous)
        if(DPKG)
            execute_process(COMMAND "${DPKG}" --compare-versions "${previous}" lt "${version}" RESULT_VARIABLE below)
            if(NOT below EQUAL 0)
                string(APPEND failures "the table's order is not Debian's: ${previous} is not below ${version}\n")
            endif()
        endif()
        # The build a derived one comes from: all before its "+LOCAL" (a
        # backport's own "+M" stays).
        string(REGEX REPLACE "^([0-9.]+-[0-9]+(~bpo[0-9]+\\+[0-9]+|~[^+]*)?)\\+.*" "\\1" previous_base "${previous}")
        string(REGEX REPLACE "^([0-9.]+-[0-9]+(~bpo[0-9]+\\+[0-9]+|~[^+]*)?)\\+.*" "\\1" base "${version}")
        if(NOT previous STREQUAL previous_base AND base STREQUAL previous_base)
            if(NOT got_INSTALLER VERSION_EQUAL previous_installer)
                string(APPEND failures "${previous} (${previous_installer}) and ${version} (${got_INSTALLER}), "
                                       "derived from one revision, have two installer versions\n")
            endif()
        elseif(NOT got_INSTALLER VERSION_GREATER previous_installer)
            string(APPEND failures "${version} (${got_INSTALLER}) does not sort above ${previous} "
                                   "(${previous_installer})\n")
        endif()
    endif()
    set(previous "${version}")
    set(previous_installer "${got_INSTALLER}")
endforeach()

# Entry date | seconds | UTC day, or what the refusal says
set(dates
    "Fri, 18 Dec 2026 12:00:00 +0000|1797595200|2026-12-18"
    "18 Dec 2026 12:00:01 +0000|1797595201|2026-12-18"
    "Thu, 01 Jan 2026 00:30:00 +0100|1767223800|2025-12-31"
    "Tue, 29 Feb 2028 23:59:59 -0130|1835486999|2028-03-01"
    "Mon, 01 Mar 1999 00:00:00 +0000|920246400|1999-03-01"
    "Fri, 18 Dec 2026|0|is not written as"
    "Fri, 18 Dex 2026 12:00:00 +0000|0|names no month"
    "Thu, 31 Feb 2028 12:00:00 +0000|0|is no day or time"
    "Fri, 18 Dec 2026 24:00:00 +0000|0|is no day or time")
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
file(MAKE_DIRECTORY "${WORK_DIR}")
foreach(row IN LISTS dates)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 date)
    list(GET row 1 seconds)
    list(GET row 2 expected)
    set(text "varo (1.0-1) unstable; urgency=medium\n\n  * An entry.\n\n -- A Maintainer <a@example.org>  ${date}\n")
    varo_changelog_entry("${text}" got)
    if(seconds EQUAL 0)
        if(NOT got_ERROR MATCHES "${expected}")
            string(APPEND failures "${date}: not refused with '${expected}' (${got_ERROR}${got_DATE})\n")
        endif()
        continue()
    endif()
    if(NOT got_TIMESTAMP STREQUAL seconds OR NOT got_DATE STREQUAL expected)
        string(APPEND failures "${date}: ${got_TIMESTAMP} and ${got_DATE}${got_ERROR}, not ${seconds} and ${expected}\n")
    endif()
    if(DPKG_PARSECHANGELOG)
        file(WRITE "${WORK_DIR}/changelog" "${text}")
        execute_process(COMMAND "${DPKG_PARSECHANGELOG}" -l "${WORK_DIR}/changelog" -STimestamp
                        OUTPUT_VARIABLE dpkg_seconds OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(NOT dpkg_seconds STREQUAL seconds)
            string(APPEND failures "${date}: dpkg-parsechangelog reads ${dpkg_seconds}, the table ${seconds}\n")
        endif()
    endif()
endforeach()

# A shop's entry above the project's (as a shop's release writes it): the
# newest is read, its heading and trailer, not the older one's.
string(CONCAT text "varo (1.0-1+shop.fix.example) unstable; urgency=medium\n\n  * A shop's build.\n\n"
         " -- A Maintainer <a@example.org>  Fri, 18 Dec 2026 12:00:01 +0000\n\n"
         "varo (1.0-1) unstable; urgency=medium\n\n  * First.\n\n"
         " -- A Maintainer <a@example.org>  Thu, 17 Dec 2026 12:00:00 +0000\n")
varo_changelog_entry("${text}" got)
if(NOT "${got_VERSION} ${got_INSTALLER} ${got_TIMESTAMP}" STREQUAL "1.0-1+shop.fix.example 1.0.241 1797595201")
    string(APPEND failures "the shop's entry reads as ${got_VERSION} ${got_INSTALLER} ${got_TIMESTAMP}${got_ERROR}\n")
endif()
# Broken changelogs: an entry's heading missing, its trailer missing (the
# next entry's is not taken for it), its date unreadable.
function(expect_refused case text expected)
    varo_changelog_entry("${text}" got)
    if(NOT got_ERROR MATCHES "${expected}")
        set(failures "${failures}a changelog with ${case}: not refused with '${expected}' (${got_ERROR})\n"
            PARENT_SCOPE)
    endif()
endfunction()
set(heading "varo (1.0-2) unstable; urgency=medium\n\n  * An entry.\n\n")
set(older "varo (1.0-1) unstable; urgency=medium\n\n  * First.\n\n -- A <a@example.org>  Thu, 17 Dec 2026 12:00:00 +0000\n")
expect_refused("no heading" "  * An entry.\n" "is not an entry's heading")
expect_refused("no trailer" "${heading}" "has no trailer line")
expect_refused("no trailer of its own" "${heading}${older}" "has no trailer line")

# The project's own changelog, as dpkg reads it.
varo_read_changelog("${SOURCE_DIR}/debian/changelog" project)
if(DPKG_PARSECHANGELOG)
    foreach(field Source Version Timestamp)
        string(TOUPPER "${field}" upper)
        execute_process(COMMAND "${DPKG_PARSECHANGELOG}" -l "${SOURCE_DIR}/debian/changelog" -S${field}
                        OUTPUT_VARIABLE dpkg_value OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT dpkg_value STREQUAL project_${upper})
            string(APPEND failures "debian/changelog: ${field} is ${project_${upper}}, dpkg reads ${dpkg_value}\n")
        endif()
    endforeach()
endif()

if(failures)
    message(FATAL_ERROR "The version rule fails:\n${failures}")
endif()
