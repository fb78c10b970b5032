# Writes a Wine session's config with members holding a quote, a backslash
# and a semicolon, then has the test's Python read it back: every member must
# arrive as it was given. Run with -DPYTHON=<the tests' Python>.

include("${CMAKE_CURRENT_LIST_DIR}/wine_config.cmake")
set(file "${WORK_DIR}/config.json")
file(REMOVE_RECURSE "${WORK_DIR}")
set(address [=[say "repair"; \ here.example]=])
set(folder [=[C:\Pictures\"ours"]=])
varo_write_json("${file}" webAddress "${address}" pictureFolder "${folder}" name "Windows 32-bit")
execute_process(
    COMMAND "${PYTHON}" -c [=[
import json, sys
config = json.load(open(sys.argv[1], encoding="utf-8"))
print(config["webAddress"], config["pictureFolder"], config["name"], sep="\n", end="")
]=] "${file}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${file}" written)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT result EQUAL 0 OR NOT out STREQUAL "${address}\n${folder}\nWindows 32-bit")
    message(FATAL_ERROR "the config did not reach Python as it was written (status ${result}):\n"
                        "${written}\nread back:\n${out}${err}")
endif()
