# The version rule (cmake/changelog.cmake) on a table of Debian versions:
# each version's installer version, or its refusal; and the installer
# versions in the order Debian sorts the versions (as dpkg says, where it is
# installed).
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

if(failures)
    message(FATAL_ERROR "The version rule fails:\n${failures}")
endif()
