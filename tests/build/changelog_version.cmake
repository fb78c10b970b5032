# Upstream states its version (VERSION); the packaging follows it. The
# newest entry of debian/changelog must package that version, as the build
# (VARO_DEBIAN_VERSION) and scripts/release also check: first the check on
# a table of entries and upstream versions, then on this tree's own files,
# read as dpkg-parsechangelog reads the changelog where it is installed.
#
#   cmake -DSOURCE_DIR=... -P changelog_version.cmake

cmake_policy(VERSION 3.25)
include("${SOURCE_DIR}/cmake/changelog.cmake")
set(failures "")

# changelog's first line, before its urgency | upstream version | what the refusal says, or nothing
set(cases
    "varo (1.0-1) unstable|1.0|"
    "varo (1.0-1+shop.fix.example) unstable|1.0|"
    "varo (1.0.1-2~deb13u1) trixie|1.0.1|"
    "varo (1.1-1) unstable|1.0|packages version 1.1, but this tree is version 1.0"
    "varo (1.0.1-1) unstable|1.0|packages version 1.0.1, but this tree is version 1.0"
    "varo (1.0-1) unstable|1.0.0|packages version 1.0, but this tree is version 1.0.0"
    "varo (1.0) unstable|1.0|has no Windows Installer version"
    "  * An entry without its heading.|1.0|is not an entry's heading")
foreach(row IN LISTS cases)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 heading)
    list(GET row 1 upstream)
    list(GET row 2 expected)
    varo_changelog_version("${heading}; urgency=medium\n\n  * An entry.\n\n -- A <a@example.org>  Fri, 18 Dec 2026 12:00:00 +0000\n"
                           version)
    set(error "${version_ERROR}")
    if(NOT error)
        varo_packaged_version("${version}" "${upstream}" packaged)
        set(error "${packaged_ERROR}")
    endif()
    if(expected STREQUAL "" AND error)
        string(APPEND failures "'${heading}' with VERSION ${upstream}: refused: ${error}\n")
    elseif(NOT expected STREQUAL "" AND NOT error MATCHES "${expected}")
        string(APPEND failures "'${heading}' with VERSION ${upstream}: not refused with '${expected}' (${error})\n")
    endif()
endforeach()

# This tree's own.
file(STRINGS "${SOURCE_DIR}/VERSION" upstream LIMIT_COUNT 1)
file(READ "${SOURCE_DIR}/debian/changelog" text)
varo_changelog_version("${text}" version)
if(version_ERROR)
    string(APPEND failures "debian/changelog: ${version_ERROR}\n")
else()
    varo_packaged_version("${version}" "${upstream}" packaged)
    if(packaged_ERROR)
        string(APPEND failures "debian/changelog's newest entry and VERSION disagree: ${packaged_ERROR}\n")
    endif()
    find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
    if(DPKG_PARSECHANGELOG)
        execute_process(COMMAND "${DPKG_PARSECHANGELOG}" -l "${SOURCE_DIR}/debian/changelog" -SVersion
                        OUTPUT_VARIABLE dpkg_version OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT dpkg_version STREQUAL version)
            string(APPEND failures "debian/changelog: the newest version read is ${version}, dpkg reads ${dpkg_version}\n")
        endif()
    endif()
endif()

if(failures)
    message(FATAL_ERROR "The packaging does not follow the upstream version:\n${failures}")
endif()
