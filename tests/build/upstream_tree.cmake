# The upstream tree, as the release's .orig.tar.xz holds it (every committed
# file but debian/), configures and builds the Linux program on its own:
# nothing of the packaging is read. The files are the checkout's as they are
# now, so that an edit not yet committed is tested too.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P upstream_tree.cmake

set(tree "${WORK_DIR}/tree")
set(build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND git -C "${SOURCE_DIR}" -c core.quotePath=false ls-files -- . ":(exclude)debian"
                RESULT_VARIABLE result OUTPUT_VARIABLE listed ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "git could not list the checkout's files: ${err}")
endif()
# One file a line; a committed file removed since is left out.
string(REPLACE "\n" ";" files "${listed}")
foreach(file IN LISTS files)
    if(NOT file STREQUAL "" AND EXISTS "${SOURCE_DIR}/${file}")
        get_filename_component(folder "${tree}/${file}" DIRECTORY)
        file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${folder}")
    endif()
endforeach()
if(EXISTS "${tree}/debian")
    message(FATAL_ERROR "the upstream tree holds debian/")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${tree}" -B "${build}" -G Ninja -DBUILD_TESTING=OFF
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the upstream tree (without debian/) does not configure:\n${out}${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target varo-vuda-ru-vureduz
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the upstream tree (without debian/) does not build the program:\n${out}${err}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
