# The installer's product and package codes, from what it installs: run by
# the build once the program is linked (win32/CMakeLists.txt).
#
#   cmake -DSETTINGS=installer-settings.wxs -DOUTPUT=installer.wxs
#         -DRELEASE_FILES=release-files.txt -DNAMESPACE=uuid
#         -DSUMMARY=settings.txt -DFILES=file;file... -P installer_codes.cmake
#
# SETTINGS is the installer's description with every setting in place and
# the marks &VARO_PRODUCT_CODE; and &VARO_PACKAGE_CODE; left to fill; SUMMARY what
# scripts/release writes into the summary information. The codes are
# name-based UUIDs (version 5) of the hash of both texts and of the bytes of
# every file the installer carries, in the order given: any change to any of
# them, one line of a shop's descriptions inside the program included, gives
# an installer of its own, which replaces the one before it; the same
# sources give the same codes.

cmake_policy(VERSION 3.25)

foreach(variable SETTINGS OUTPUT RELEASE_FILES NAMESPACE SUMMARY FILES)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "installer_codes.cmake: -D${variable}= is missing")
    endif()
endforeach()

set(content "")
foreach(path IN LISTS SETTINGS SUMMARY FILES)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "The installer's codes cannot be derived: ${path}, which it carries, is missing.")
    endif()
    file(SHA256 "${path}" hash)
    get_filename_component(name "${path}" NAME)
    string(APPEND content "${name}=${hash}\n")
endforeach()

file(READ "${SETTINGS}" description)
foreach(code PRODUCT PACKAGE)
    string(UUID VARO_${code}_CODE NAMESPACE "${NAMESPACE}" NAME "${code}\n${content}" TYPE SHA1 UPPER)
    # Replaced as text, not configured: a shop's address may hold any '@'.
    string(REPLACE "&VARO_${code}_CODE;" "${VARO_${code}_CODE}" description "${description}")
endforeach()

file(WRITE "${OUTPUT}" "${description}")
file(READ "${SUMMARY}" summary)
file(WRITE "${RELEASE_FILES}" "${summary}PackageCode=${VARO_PACKAGE_CODE}\n")
