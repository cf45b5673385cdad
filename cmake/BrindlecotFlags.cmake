# SPDX-License-Identifier: MIT
# Compiler settings shared by every target this project builds (never pushed onto consumers).
option(BRINDLECOT_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

# Each compiler gets its own spelling: GCC and Clang with their usual driver, and the
# MSVC command line (cl, or clang-cl, whose id is Clang with the MSVC front end). A
# compiler of neither kind gets none of these flags rather than ones it may misread.
set(_brindlecot_msvc_like
    "$<OR:$<CXX_COMPILER_ID:MSVC>,$<STREQUAL:${CMAKE_CXX_COMPILER_FRONTEND_VARIANT},MSVC>>")
set(_brindlecot_gnu_like "$<AND:$<CXX_COMPILER_ID:GNU,Clang,AppleClang>,$<NOT:${_brindlecot_msvc_like}>>")

if(CMAKE_CXX_COMPILER_ID STREQUAL "MSVC" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19.30)
    # Before Visual Studio 2022, /fp:precise let the compiler fuse a product and a sum.
    message(FATAL_ERROR "brindlecot_common needs MSVC 19.30 (Visual Studio 2022) or newer: "
                        "older versions contract floating-point expressions under /fp:precise")
endif()

function(brindlecot_target_flags target)
    set(werror $<BOOL:${BRINDLECOT_WARNINGS_AS_ERRORS}>)
    target_compile_options(${target} PRIVATE
        "$<${_brindlecot_gnu_like}:-Wall;-Wextra;-Wpedantic;-Wconversion;-Wshadow>"
        "$<$<AND:${_brindlecot_gnu_like},${werror}>:-Werror>"
        # Every float result is fixed to the bit: each product and each sum is
        # rounded on its own. These come after the caller's CMAKE_CXX_FLAGS, so a
        # parent project's -ffast-math or -ffp-contract=fast cannot reach this code.
        "$<${_brindlecot_gnu_like}:-fno-fast-math;-ffp-contract=off>"
        # Source locations in check reports are relative to the project root.
        "$<${_brindlecot_gnu_like}:-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=>"
        # MSVC: level 4 warnings and standard conformance. /fp:precise rounds every
        # operation and, since Visual Studio 2022, fuses nothing unless /fp:contract is
        # given; clang-cl contracts by default, so it is told not to through its driver.
        "$<${_brindlecot_msvc_like}:/W4;/permissive-;/fp:precise>"
        "$<$<AND:${_brindlecot_msvc_like},${werror}>:/WX>"
        "$<$<AND:${_brindlecot_msvc_like},$<CXX_COMPILER_ID:Clang>>:/clang:-ffp-contract=off>")
endfunction()
