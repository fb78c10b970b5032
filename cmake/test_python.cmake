# The tests' Python: the first python3 on the PATH that has the modules the
# tests import (Debian's python3-xlib and python3-pil). A python3 that comes
# earlier on the PATH, such as a pyenv shim or a virtual environment's, may
# lack them, and every X test would then fail on an import. A
# -DPython3_EXECUTABLE given when configuring is kept as it is.
if(BUILD_TESTING AND NOT Python3_EXECUTABLE)
    if(CMAKE_HOST_WIN32)
        set(path_separator ";")
    else()
        set(path_separator ":")
    endif()
    string(REPLACE "${path_separator}" ";" search_path "$ENV{PATH}")
    foreach(directory IN LISTS search_path)
        set(candidate "${directory}/python3")
        if(NOT EXISTS "${candidate}" OR IS_DIRECTORY "${candidate}")
            continue()
        endif()
        execute_process(COMMAND "${candidate}" -c "import Xlib, PIL"
                        RESULT_VARIABLE has_modules OUTPUT_QUIET ERROR_QUIET)
        if(has_modules EQUAL 0)
            set(Python3_EXECUTABLE "${candidate}" CACHE FILEPATH
                "The Python the tests and the icon renderer run with")
            break()
        endif()
    endforeach()
    if(NOT Python3_EXECUTABLE)
        message(FATAL_ERROR "The tests need a python3 with Debian's python3-xlib and python3-pil, "
                            "and no python3 on the PATH has them. Install what the tests use with "
                            "'scripts/install-deps test', give -DPython3_EXECUTABLE=..., or "
                            "configure with -DBUILD_TESTING=OFF to build the program alone "
                            "(scripts/run does).")
    endif()
endif()
