# Makes a faulty picture with ImageMagick, runs the fix command picture_check suggests for it,
# and requires the result to pass: the advice in the messages must actually work.
#   cmake -DPICTURE_CHECK=exe -DMAGICK=exe -DWORKDIR=dir -DKIND=name -DDENSITY=dpi96|aspect1
#         -P fix_recipe.cmake
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
set(src "${WORKDIR}/in.jpg")
if(KIND STREQUAL "grey_progressive")
    set(make -size 40x30 gradient:black-white -colorspace Gray -interlace plane
             -units PixelsPerInch -density 72 "${src}")
elseif(KIND STREQUAL "dpcm_progressive")
    set(make -size 40x30 gradient:red-blue -interlace plane -units PixelsPerCentimeter
             -density 28 "${src}")
elseif(KIND STREQUAL "cmyk")
    set(make -size 40x30 gradient:red-blue -colorspace CMYK "${src}")
elseif(KIND STREQUAL "png_renamed")
    set(make -size 40x30 gradient:red-blue "png:${src}")
elseif(KIND STREQUAL "other_proportions")
    # Wider than the place: fitted to its width, never stretched to its height.
    set(make -size 50x20 xc:red -units PixelsPerInch -density 96 "${src}")
else()
    message(FATAL_ERROR "unknown KIND ${KIND}")
endif()
execute_process(COMMAND "${MAGICK}" ${make} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not make the faulty picture: ${err}")
endif()

set(check "${PICTURE_CHECK}" --element Image1 --width 64 --height 48 --density ${DENSITY})
execute_process(COMMAND ${check} "${src}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
    message(FATAL_ERROR "the faulty picture was not rejected (exit ${rc}):\n${err}")
endif()
if(NOT err MATCHES "e\\.g\\.: convert ([^\n]*)")
    message(FATAL_ERROR "no fix command in:\n${err}")
endif()
separate_arguments(fix UNIX_COMMAND "${CMAKE_MATCH_1}")
set(out "${WORKDIR}/out.jpg")
list(TRANSFORM fix REPLACE "^IN\\.[a-z]+$" "${src}")
list(TRANSFORM fix REPLACE "^OUT\\.jpg$" "${out}")
execute_process(COMMAND "${MAGICK}" ${fix} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the suggested command failed: ${fix}\n${err}")
endif()
execute_process(COMMAND ${check} "${out}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "the fixed picture still fails (exit ${rc}) after ${fix}:\n${err}")
endif()

if(KIND STREQUAL "other_proportions")
    # Padded above and below in the window's black, the picture red between.
    execute_process(COMMAND "${MAGICK}" "${out}" -format "%[fx:p{32,2}.r] %[fx:p{32,24}.r]" info:
                    OUTPUT_VARIABLE reds RESULT_VARIABLE rc)
    separate_arguments(reds)
    list(GET reds 0 edge)
    list(GET reds 1 middle)
    if(NOT rc EQUAL 0 OR edge GREATER 0.1 OR middle LESS 0.9)
        message(FATAL_ERROR "the fixed picture is stretched, not padded (red at the top edge ${edge}, "
                            "in the middle ${middle}) after ${fix}")
    endif()
endif()
