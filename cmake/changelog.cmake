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
