# The Debian version a build is packaged as, and what it gives: the Windows
# Installer's version, and the check that it packages this tree's upstream
# version (VERSION). Upstream states its version; the packaging follows it
# and passes its own in (debian/rules, scripts/release: VARO_DEBIAN_VERSION).
#
# varo_packaged_version(<debian version> <upstream> <prefix>) sets
#   <prefix>_INSTALLER  the Windows Installer's version (below)
# or <prefix>_ERROR, saying why the Debian version cannot be this tree's.
# varo_changelog_version(<text> <out>) reads the Debian version of a
# changelog's newest entry, or sets <out>_ERROR.
#
# The Windows Installer's version. Windows Installer compares only the first
# three fields of a version (major.minor.build), the third at most 65535, and
# replaces an installed product only by a higher one (or the same, see
# dist/win/installer.wxs.in). Every entry of the changelog, a new Debian
# revision too, must give a higher one, in the order Debian sorts them:
#
#   upstream major.minor[.patch], Debian revision R[+local|~local]
#   -> major.minor.(patch * 1000 + R * 10 + L)
#
# where L is 1 for a build derived from revision R (a "+" suffix, as a repair
# shop's build appends, "1.0-1+shop.fix.example"), -2 for a build that sorts
# before R (a "~" suffix, as a package built for another Debian release is
# numbered, "1.0-1~deb13u1"), -1 for a build derived from that one
# ("1.0-1~deb13u1+shop.x"), and 0 otherwise. So 1.0-1~deb13u1 -> 1.0.8,
# 1.0-1 -> 1.0.10, 1.0-1+shop.x -> 1.0.11, 1.0-2 -> 1.0.20,
# 1.0.1-1 -> 1.0.1010, 1.1-1 -> 1.1.10. A "~" build of revision 0 would sort
# below every other, and is refused. The fields are bounded so that the mapping keeps Debian's
# order: major up to 255, minor up to 99 (the version strings' two digits),
# patch up to 64, revision up to 99. Two derived builds of one revision (two
# shops, or one shop's corrected pictures) share a version; the installer
# tells them apart by its codes.

set(VARO_INSTALLER_MAX_MAJOR 255)
set(VARO_INSTALLER_MAX_MINOR 99)
set(VARO_INSTALLER_MAX_PATCH 64)
set(VARO_INSTALLER_MAX_REVISION 99)
set(VARO_INSTALLER_PATCH_STEP 1000)
set(VARO_INSTALLER_REVISION_STEP 10)

# varo_debian_version(<version> <prefix>): the parts of a Debian version and
# the installer's version, or <prefix>_ERROR saying why it has none.
function(varo_debian_version version prefix)
    set(error "")
    set(rule "Write it as MAJOR.MINOR[.PATCH]-REVISION[+LOCAL|~LOCAL] (say 1.0-1, 1.0-1+shop.fix.example \
or 1.0-1~deb13u1), without an epoch")
    if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)(\\.([0-9]+))?-([0-9]+)([+~][0-9A-Za-z.+~]*)?$")
        set(error "The Debian version \"${version}\" has no Windows Installer version. ${rule}.")
    else()
        set(major "${CMAKE_MATCH_1}")
        set(minor "${CMAKE_MATCH_2}")
        set(patch "${CMAKE_MATCH_4}")
        set(revision "${CMAKE_MATCH_5}")
        set(local "${CMAKE_MATCH_6}")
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
    if(error)
        set(${prefix}_ERROR "${error}" PARENT_SCOPE)
        return()
    endif()
    if(local STREQUAL "")
        set(derived 0)
    elseif(local MATCHES "^~")
        if(revision EQUAL 0)
            set(${prefix}_ERROR "The Debian version \"${version}\": a \"~\" build of revision 0 sorts below \
every Windows Installer version of its upstream version. ${rule}." PARENT_SCOPE)
            return()
        endif()
        if(local MATCHES "[+]")
            set(derived -1)
        else()
            set(derived -2)
        endif()
    else()
        set(derived 1)
    endif()
    math(EXPR build "${patch} * ${VARO_INSTALLER_PATCH_STEP} + ${revision} * ${VARO_INSTALLER_REVISION_STEP} \
+ ${derived}")
    set(${prefix}_ERROR "" PARENT_SCOPE)
    set(${prefix}_UPSTREAM "${upstream}" PARENT_SCOPE)
    set(${prefix}_INSTALLER "${major}.${minor}.${build}" PARENT_SCOPE)
endfunction()

# varo_packaged_version(): see the top of this file.
function(varo_packaged_version version upstream prefix)
    varo_debian_version("${version}" parsed)
    if(NOT parsed_ERROR AND NOT parsed_UPSTREAM STREQUAL upstream)
        set(parsed_ERROR "The Debian version \"${version}\" packages version ${parsed_UPSTREAM}, but this tree \
is version ${upstream} (its VERSION file). Give VERSION and debian/changelog's newest entry the same \
upstream version.")
    endif()
    set(${prefix}_ERROR "${parsed_ERROR}" PARENT_SCOPE)
    set(${prefix}_INSTALLER "${parsed_INSTALLER}" PARENT_SCOPE)
endfunction()

# varo_changelog_version(): see the top of this file. The first line that is
# not blank is the newest entry's heading, "package (version) distribution;
# urgency=...".
function(varo_changelog_version text out)
    if(text MATCHES "^[ \t\n]*[a-z0-9][a-z0-9+.-]+ \\(([^)\n]+)\\)[^\n]*\n")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
        set(${out}_ERROR "" PARENT_SCOPE)
    else()
        set(${out}_ERROR "its first line is not an entry's heading (\"package (version) distribution; \
urgency=...\")" PARENT_SCOPE)
    endif()
endfunction()
