# The program's identity, written once. The C++ header, the ELF package note,
# the Windows version resource, the desktop entry and the AppStream metainfo
# are all generated from the values below; change a name here and every
# platform's record follows. The version is project()'s, read from VERSION: a
# new one there is a new version everywhere.

# The source tree this file belongs to, also when a small test project includes it.
get_filename_component(VARO_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Numeric file and product version: the four parts of project(VERSION)
# ("1.0" -> 1.0.0.0).
foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
        set(PROJECT_VERSION_${part} 0)
    endif()
endforeach()
set(VARO_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}")
set(VARO_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK}")

# The version strings show major and minor only, the minor with two digits:
# version 1.0 reads "1.00", 2.15 reads "2.15".
if(PROJECT_VERSION_MINOR GREATER 99)
    message(FATAL_ERROR "The minor version ${PROJECT_VERSION_MINOR} does not fit the two-digit version "
                        "string (\"${PROJECT_VERSION_MAJOR}.NN\"); use a minor version from 0 to 99.")
endif()
if(PROJECT_VERSION_MINOR LESS 10)
    set(VARO_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
    set(VARO_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()

# name                       value
set(VARO_TITLE               "VARO VUDA RU VUREDUZ")
set(VARO_FILE_VERSION        "${VARO_VERSION_TEXT}")
set(VARO_PRODUCT_VERSION     "${VARO_VERSION_TEXT}")
set(VARO_INTERNAL_NAME       "VARO VUDA RU VUREDUZ")
set(VARO_ORIGINAL_FILENAME   "VARO VUDA RU VUREDUZ.exe")
set(VARO_COMPANY_NAME        ".")
set(VARO_PRODUCT_NAME        "VARO VUDA RU VUREDUZ")
# French (0x040C) with code page 1200 (UTF-16), as Windows names the block.
set(VARO_LANGUAGE_ID         0x040C)
set(VARO_CODE_PAGE           1200)
set(VARO_FILE_TYPE           "application")
# No debug, pre-release, patched, private or special build.
set(VARO_FILE_FLAGS          0)

# Reverse DNS on a domain reserved for examples: the desktop entry's file
# name, the icon's name, the AppStream id and the toolkit's desktop file name.
set(VARO_APP_ID              "org.example.VaroVudaRuVureduz")
set(VARO_EXECUTABLE_NAME     "varo-vuda-ru-vureduz")
set(VARO_SUMMARY             "${PROJECT_DESCRIPTION}")
set(VARO_HOMEPAGE            "${PROJECT_HOMEPAGE_URL}")
set(VARO_SCREENSHOT_URL      "${PROJECT_HOMEPAGE_URL}/screenshot.png")
# The day this version was released: the metainfo's and the manual page's
# date. A package's build dates them as its changelog entry, by the
# SOURCE_DATE_EPOCH that dpkg-buildpackage and scripts/release set from it;
# any other build by this day, so that it makes the same files on any day.
set(VARO_UPSTREAM_RELEASE_DATE "2026-12-18")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\": give the release's time in seconds "
                            "since 1970 (as dpkg-parsechangelog -STimestamp prints it), or unset it.")
    endif()
    # string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH when it is set.
    string(TIMESTAMP VARO_RELEASE_DATE "%Y-%m-%d" UTC)
else()
    set(VARO_RELEASE_DATE "${VARO_UPSTREAM_RELEASE_DATE}")
endif()

# The Debian version the build is packaged as: its revision numbers the
# Windows installer (cmake/changelog.cmake). debian/rules and scripts/release
# give it; any other build is revision 0 of VERSION.
include("${VARO_SOURCE_DIR}/cmake/changelog.cmake")
set(VARO_DEBIAN_VERSION "" CACHE STRING
    "The Debian version this build is packaged as (debian/rules and scripts/release give it); empty: VERSION-0")
# The upstream version as Debian writes it: project()'s without a fourth part.
string(REGEX REPLACE "^([0-9]+\\.[0-9]+(\\.[0-9]+)?).*$" "\\1" varo_upstream_version "${PROJECT_VERSION}")
set(varo_debian_version "${VARO_DEBIAN_VERSION}")
if(varo_debian_version STREQUAL "")
    set(varo_debian_version "${varo_upstream_version}-0")
endif()
varo_packaged_version("${varo_debian_version}" "${varo_upstream_version}" varo_packaged)
if(varo_packaged_ERROR)
    message(FATAL_ERROR "VARO_DEBIAN_VERSION: ${varo_packaged_ERROR}")
endif()
set(VARO_INSTALLER_VERSION   "${varo_packaged_INSTALLER}")

# The Windows Installer's codes. One upgrade code for every build of the
# program, both processors', the bundled pictures' and every shop's, and for
# every version: one build is installed at a time, and installing another
# replaces it (dist/win/installer.wxs.in). The product, package and component
# codes are derived from the namespace below (UUID version 5,
# win32/installer_codes.cmake), so that the same sources give the same
# installer.
set(VARO_UPGRADE_CODE        "74F138F5-19F0-48BA-8204-2869FC7C7AC8")
set(VARO_INSTALLER_NAMESPACE "420C5667-FFD3-47E5-BECF-6DADC5D5CAA6")

set(VARO_ICON_ICO            "${VARO_SOURCE_DIR}/dist/win/${VARO_APP_ID}.ico")
set(VARO_ICON_DIR            "${VARO_SOURCE_DIR}/dist/linux/icons/hicolor")
set(VARO_ICON_SIZES          16 24 32 48 64 128 256)
# The sizes the window shows as its own icon (title bar, task switcher).
set(VARO_WINDOW_ICON_SIZES   ${VARO_ICON_SIZES})

# Every text goes into C++, resource-script, JSON and XML string literals;
# refuse what would need more than plain printable characters.
foreach(field TITLE FILE_VERSION PRODUCT_VERSION INTERNAL_NAME ORIGINAL_FILENAME COMPANY_NAME
              PRODUCT_NAME APP_ID EXECUTABLE_NAME SUMMARY HOMEPAGE SCREENSHOT_URL)
    if(NOT "${VARO_${field}}" MATCHES "^[ -~]+$" OR "${VARO_${field}}" MATCHES "[\"\\\\<>&]")
        message(FATAL_ERROR "Identity field VARO_${field} is \"${VARO_${field}}\": it must be non-empty printable "
                            "ASCII without quotes, backslashes, '<', '>' or '&'.")
    endif()
endforeach()
if(NOT VARO_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]$")
    message(FATAL_ERROR "VARO_RELEASE_DATE is \"${VARO_RELEASE_DATE}\"; write it as YYYY-MM-DD.")
endif()

set(VARO_IDENTITY_DIR "${PROJECT_BINARY_DIR}/generated/identity")
string(REPLACE ";" ", " VARO_WINDOW_ICON_SIZES_COMMAS "${VARO_WINDOW_ICON_SIZES}")

# What Windows derives from the language and code page: the string block's
# name ("040C04B0"), and the primary and sub-language of the resources.
function(varo_hex_digits number digits out)
    math(EXPR value "${number}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${value}" 2 -1 value)
    string(TOUPPER "${value}" value)
    string(LENGTH "${value}" length)
    while(length LESS digits)
        string(PREPEND value "0")
        math(EXPR length "${length} + 1")
    endwhile()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
varo_hex_digits(${VARO_LANGUAGE_ID} 4 varo_language_hex)
varo_hex_digits(${VARO_CODE_PAGE} 4 varo_code_page_hex)
set(VARO_TRANSLATION_BLOCK "${varo_language_hex}${varo_code_page_hex}")
math(EXPR VARO_PRIMARY_LANGUAGE "${VARO_LANGUAGE_ID} & 0x3FF" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR VARO_SUB_LANGUAGE "${VARO_LANGUAGE_ID} >> 10" OUTPUT_FORMAT HEXADECIMAL)
if(VARO_FILE_TYPE STREQUAL "application")
    set(VARO_WINDOWS_FILE_TYPE VFT_APP)
else()
    message(FATAL_ERROR "VARO_FILE_TYPE \"${VARO_FILE_TYPE}\": only \"application\" is known to the Windows resource.")
endif()

# The record as one JSON object, in the order Windows lists the fields.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" varo_architecture)
set(VARO_IDENTITY_JSON "{\"type\":\"bin\",\"name\":\"${VARO_EXECUTABLE_NAME}\",\"version\":\"${VARO_VERSION}\"")
if(varo_architecture)
    string(APPEND VARO_IDENTITY_JSON ",\"architecture\":\"${varo_architecture}\"")
endif()
string(APPEND VARO_IDENTITY_JSON
    ",\"appId\":\"${VARO_APP_ID}\""
    ",\"title\":\"${VARO_TITLE}\""
    ",\"fileVersion\":\"${VARO_FILE_VERSION}\""
    ",\"productVersion\":\"${VARO_PRODUCT_VERSION}\""
    ",\"internalName\":\"${VARO_INTERNAL_NAME}\""
    ",\"originalFilename\":\"${VARO_ORIGINAL_FILENAME}\""
    ",\"companyName\":\"${VARO_COMPANY_NAME}\""
    ",\"productName\":\"${VARO_PRODUCT_NAME}\""
    ",\"translation\":\"${VARO_TRANSLATION_BLOCK}\""
    ",\"fileType\":\"${VARO_FILE_TYPE}\""
    ",\"fileFlags\":${VARO_FILE_FLAGS}}")

configure_file("${VARO_SOURCE_DIR}/window/identity.h.in" "${VARO_IDENTITY_DIR}/identity.h" @ONLY)

# The note's payload as assembler bytes: no quoting survives three languages
# (CMake, C++, assembler) as plainly as numbers do.
string(HEX "${VARO_IDENTITY_JSON}" varo_json_hex)
string(LENGTH "${varo_json_hex}" varo_json_hex_length)
set(VARO_IDENTITY_JSON_BYTES "")
set(varo_bytes_per_line 16)
math(EXPR varo_last_digit "${varo_json_hex_length} - 2")
foreach(at RANGE 0 ${varo_last_digit} 2)
    math(EXPR varo_column "(${at} / 2) % ${varo_bytes_per_line}")
    string(SUBSTRING "${varo_json_hex}" ${at} 2 varo_byte)
    if(varo_column EQUAL 0)
        string(APPEND VARO_IDENTITY_JSON_BYTES "\n        .byte 0x${varo_byte}")
    else()
        string(APPEND VARO_IDENTITY_JSON_BYTES ",0x${varo_byte}")
    endif()
endforeach()
configure_file("${VARO_SOURCE_DIR}/dist/linux/package_note.cpp.in" "${VARO_IDENTITY_DIR}/package_note.cpp" @ONLY)

configure_file("${VARO_SOURCE_DIR}/dist/win/version.rc.in" "${VARO_IDENTITY_DIR}/${VARO_EXECUTABLE_NAME}.rc" @ONLY)
set(VARO_WINDOWS_RESOURCE_SCRIPT "${VARO_IDENTITY_DIR}/${VARO_EXECUTABLE_NAME}.rc")

# What the program's code may know of its identity.
add_library(varo_identity INTERFACE)
target_include_directories(varo_identity INTERFACE "${VARO_IDENTITY_DIR}")

# varo_elf_package_note(<target>): stamps the identity into a Linux executable
# as an ELF note (.note.package, owner "FDO"), readable with readelf --notes.
function(varo_elf_package_note target)
    target_sources(${target} PRIVATE "${VARO_IDENTITY_DIR}/package_note.cpp")
endfunction()

# varo_windows_resources(<target>): attaches the version resource and the icon
# group to a Windows executable. The calling directory must have enabled the
# RC language (enable_language(RC), or LANGUAGES ... RC in project()).
function(varo_windows_resources target)
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
        message(FATAL_ERROR "varo_windows_resources(${target}): the version resource is for Windows builds; "
                            "this build targets ${CMAKE_SYSTEM_NAME}.")
    endif()
    if(NOT CMAKE_RC_COMPILER_LOADED)
        message(FATAL_ERROR "varo_windows_resources(${target}): no resource compiler; call enable_language(RC) "
                            "before adding the Windows executable.")
    endif()
    target_sources(${target} PRIVATE "${VARO_WINDOWS_RESOURCE_SCRIPT}")
    # The script numbers its resources from the header the code reads them by.
    set_source_files_properties("${VARO_WINDOWS_RESOURCE_SCRIPT}" PROPERTIES
        OBJECT_DEPENDS "${VARO_ICON_ICO};${VARO_SOURCE_DIR}/win32/resource_ids.h"
        INCLUDE_DIRECTORIES "${VARO_SOURCE_DIR}/win32")
endfunction()
