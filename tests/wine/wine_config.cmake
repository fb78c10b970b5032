# varo_write_json(<file> <member> <value> [<member> <value>]...): writes one
# JSON object of string members. Each value is quoted and escaped here, then
# parsed back by string(JSON), so an address or a path holding a quote or a
# backslash reaches the Wine driver as it was given.
function(varo_json_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(varo_write_json file)
    set(json "{}")
    # ARGV<n>, not ARGN: a value may hold a semicolon, which a list would split.
    math(EXPR last "${ARGC} - 1")
    foreach(at RANGE 1 ${last} 2)
        math(EXPR value_at "${at} + 1")
        varo_json_string(quoted "${ARGV${value_at}}")
        string(JSON json SET "${json}" "${ARGV${at}}" "${quoted}")
    endforeach()
    file(WRITE "${file}" "${json}\n")
endfunction()
