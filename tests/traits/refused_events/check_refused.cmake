# SPDX-License-Identifier: MIT
# Script mode: compiling SOURCE (with the library's include folders) must fail, and the
# compiler's messages must hold EXPECTED, the one line that tells the user what to fix.
include("${CMAKE_CURRENT_LIST_DIR}/../../support/script_steps.cmake")
brindlecot_require_variables(CXX_COMPILER SOURCE EXPECTED INCLUDE_DIRS)
string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")
list(TRANSFORM include_dirs PREPEND "-I")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
execute_process(
    COMMAND "${CXX_COMPILER}" -std=c++20 ${cxx_flags} ${include_dirs} -fsyntax-only "${SOURCE}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} compiled; it must be refused")
endif()
string(FIND "${out}" "${EXPECTED}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${SOURCE} was refused without the line\n  ${EXPECTED}\n${out}")
endif()
message(STATUS "refused with: ${EXPECTED}")
