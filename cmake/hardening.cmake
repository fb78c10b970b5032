# The hardening every build of the program gets by default, the same that
# Debian's dpkg-buildflags asks for (hardening=+all) and a little more:
#
#   ELF (Linux)  position-independent executable, -fstack-protector-strong,
#                -D_FORTIFY_SOURCE=2 where optimising, -fstack-clash-protection,
#                -fcf-protection (x86) or -mbranch-protection=standard (arm64:
#                return addresses signed, branch targets marked), full RELRO
#                (-z relro -z now)
#   PE (Windows) ASLR (--dynamicbase, --high-entropy-va for 64-bit), DEP (--nxcompat)
#
# Each flag is added only where the compiler or linker accepts it (GCC and
# Clang only), and never where the flags handed in already decide it
# (CXXFLAGS or LDFLAGS from dpkg-buildflags, or a user's -fno-... choice).
# The sanitizer and fuzzing builds keep their own instrumentation and get no
# _FORTIFY_SOURCE, whose checked functions would hide errors from the
# sanitizers' interceptors.

option(VARO_HARDENING "Build with stack protection, fortified libc calls, PIE and full RELRO (ASLR and DEP on Windows)" ON)
if(NOT VARO_HARDENING OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# varo_harden_compile(<flag> <regex>): adds <flag> to every C++ compilation
# unless CMAKE_CXX_FLAGS already matches <regex>.
function(varo_harden_compile flag given)
    if(" ${CMAKE_CXX_FLAGS} " MATCHES "${given}")
        return()
    endif()
    string(MAKE_C_IDENTIFIER "VARO_CXX_ACCEPTS${flag}" accepted)
    check_cxx_compiler_flag("${flag}" ${accepted})
    if(${accepted})
        add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${flag}>")
    endif()
endfunction()

# varo_harden_link(<option> <regex>): adds LINKER:<option> to every link
# unless CMAKE_EXE_LINKER_FLAGS already matches <regex>.
function(varo_harden_link option given)
    if(" ${CMAKE_EXE_LINKER_FLAGS} " MATCHES "${given}")
        return()
    endif()
    string(MAKE_C_IDENTIFIER "VARO_LINKER_ACCEPTS${option}" accepted)
    check_linker_flag(CXX "LINKER:${option}" ${accepted})
    if(${accepted})
        add_link_options("LINKER:${option}")
    endif()
endfunction()

if(WIN32)
    varo_harden_link(--dynamicbase "--(disable-)?dynamicbase")
    varo_harden_link(--high-entropy-va "--(disable-)?high-entropy-va")
    varo_harden_link(--nxcompat "--(disable-)?nxcompat")
    return()
endif()

check_pie_supported(OUTPUT_VARIABLE varo_pie_message LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
    message(STATUS "Hardening: the toolchain cannot link position-independent executables: ${varo_pie_message}")
endif()

varo_harden_compile(-fstack-protector-strong " -f(no-)?stack-protector")
varo_harden_compile(-fstack-clash-protection " -f(no-)?stack-clash-protection")
# Control-flow protection has one flag per processor family; each compiler
# takes only its own.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    varo_harden_compile(-mbranch-protection=standard " -mbranch-protection=")
else()
    varo_harden_compile(-fcf-protection " -f(no-)?cf-protection")
endif()

# _FORTIFY_SOURCE works only on optimised code (glibc warns without -O): the
# optimising configurations, or any whose CXXFLAGS ask for optimisation.
if(NOT VARO_SANITIZE AND NOT VARO_FUZZ AND NOT " ${CMAKE_CXX_FLAGS} " MATCHES "_FORTIFY_SOURCE")
    if(" ${CMAKE_CXX_FLAGS} " MATCHES " -O([1-3sz]|fast)? ")
        set(varo_optimising 1)
    else()
        set(varo_optimising "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    endif()
    # -U first: some compilers define a level of their own.
    add_compile_options("$<$<AND:$<COMPILE_LANGUAGE:CXX>,${varo_optimising}>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()

varo_harden_link(-z,relro "-z,?(no)?relro")
varo_harden_link(-z,now "-z,?(now|lazy)")
