# The ten pictures of a picture folder, and what the picture check is given
# for them: shared by the build that embeds them (assets/) and the build of
# the tools alone (tools/), whose check_picture_folder runs the same check.

# The table is a variable, so each directory that reads it includes this file.
include_guard(DIRECTORY)

set(VARO_PICTURE_DIR "" CACHE PATH
    "Folder of verified pictures that replace the bundled ones (same file names); empty: the bundled ones")

# element  file
set(VARO_PICTURES
    Image1 board-1200.jpg
    Image2 board-1650.jpg
    Image3 board-2630.jpg
    Image4 board-2660.jpg
    Image5 board-6111.jpg
    Image6 board-6300.jpg
    Image7 board-5200.jpg
    Image8 board-e65.jpg
    Image9 interface-box.jpg
    Image10 banner.jpg)

# varo_picture_folder(<folder> <origin>): the folder the pictures are read
# from (VARO_PICTURE_DIR, or the bundled ones) and the check's option for it.
function(varo_picture_folder folder origin)
    if(VARO_PICTURE_DIR)
        file(REAL_PATH "${VARO_PICTURE_DIR}" picture_dir BASE_DIRECTORY "${CMAKE_BINARY_DIR}")
        set(${origin} --supplied PARENT_SCOPE)
        if(NOT IS_DIRECTORY "${picture_dir}")
            message(FATAL_ERROR "VARO_PICTURE_DIR: '${VARO_PICTURE_DIR}' is not a folder. Give the "
                                "folder that holds your ten pictures, or leave it empty for the bundled ones.")
        endif()
    else()
        set(picture_dir "${PROJECT_SOURCE_DIR}/assets")
        set(${origin} "" PARENT_SCOPE)
    endif()
    file(TO_CMAKE_PATH "${picture_dir}" picture_dir)
    if(picture_dir MATCHES "[\"\n\r]")
        message(FATAL_ERROR "VARO_PICTURE_DIR: the folder name '${picture_dir}' holds a quote or a line break; "
                            "move the pictures to a folder whose name has neither.")
    endif()
    set(${folder} "${picture_dir}" PARENT_SCOPE)
endfunction()

# varo_picture_pairs(<separator> <folder> <result>): one text a picture, its
# element, <separator>, then its file's name after <folder> (none if empty).
function(varo_picture_pairs separator folder result)
    set(pairs "")
    list(LENGTH VARO_PICTURES length)
    math(EXPR last "${length} - 1")
    foreach(position RANGE 0 ${last} 2)
        math(EXPR next "${position} + 1")
        list(GET VARO_PICTURES ${position} element)
        list(GET VARO_PICTURES ${next} file_name)
        if(folder STREQUAL "")
            list(APPEND pairs "${element}${separator}${file_name}")
        else()
            list(APPEND pairs "${element}${separator}${folder}/${file_name}")
        endif()
    endforeach()
    set(${result} "${pairs}" PARENT_SCOPE)
endfunction()

# varo_picture_check_pairs(<folder> <result>): ELEMENT=FILE for each picture.
function(varo_picture_check_pairs folder result)
    varo_picture_pairs("=" "${folder}" pairs)
    set(${result} "${pairs}" PARENT_SCOPE)
endfunction()

# varo_picture_table_header(<file>): the table as a C++ header, for the
# tools that make pictures (tools/artwork, tools/shop_pictures): one table,
# read by CMake and by them.
function(varo_picture_table_header path)
    varo_picture_pairs("\", \"" "" pairs)
    list(TRANSFORM pairs REPLACE "^(.+)$" "    {\"\\1\"},")
    list(JOIN pairs "\n" VARO_PICTURE_TABLE_ROWS)
    file(CONFIGURE OUTPUT "${path}" @ONLY CONTENT [[
// The pictures of a picture folder: each picture element and its file, in
// the order of the elements. Made by the build from cmake/pictures.cmake.
#pragma once

namespace varo {

struct PictureFile {
    const char* element;
    const char* file;
};

inline constexpr PictureFile PictureFiles[] = {
@VARO_PICTURE_TABLE_ROWS@
};

} // namespace varo
]])
endfunction()

# cmake -P cmake/pictures.cmake prints the table, one "element file" a line:
# scripts/release checks and publishes a shop's folder by it.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    varo_picture_pairs(" " "" lines)
    foreach(line IN LISTS lines)
        message("${line}")
    endforeach()
endif()
