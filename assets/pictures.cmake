# The ten pictures' file names, by element: the build embeds them, and
# scripts/release checks and publishes a shop's folder by the same table
# (cmake -P assets/pictures.cmake prints it, one "element file" a line).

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

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    list(LENGTH VARO_PICTURES length)
    math(EXPR last "${length} - 1")
    foreach(position RANGE 0 ${last} 2)
        math(EXPR next "${position} + 1")
        list(GET VARO_PICTURES ${position} element)
        list(GET VARO_PICTURES ${next} file_name)
        message("${element} ${file_name}")
    endforeach()
endif()
