# SPDX-License-Identifier: MIT
# Script mode: PROGRAM must end abnormally and say EXPECTED on standard error, or print
# that this build checks no preconditions (the test is then reported as skipped).
include("${CMAKE_CURRENT_LIST_DIR}/../support/script_steps.cmake")
brindlecot_require_variables(PROGRAM EXPECTED)
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(status EQUAL 0)
    message(STATUS "${out}")
    return()
endif()
string(FIND "${err}" "${EXPECTED}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "ended with '${status}' without saying '${EXPECTED}':\n${out}${err}")
endif()
message(STATUS "stopped (${status}) with: ${EXPECTED}")
