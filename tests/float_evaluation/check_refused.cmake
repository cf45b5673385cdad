# SPDX-License-Identifier: MIT
# Script mode: a build with excess float precision must stop with the message that
# names the fix. CXX_COMPILER compiles, one at a time, a file that includes each public
# header and each library source, with EXCESS_FLAGS (flags that make FLT_EVAL_METHOD 2);
# every compile must fail with that message. The same file with <brindlecot/common.hpp>
# and no such flags must compile, so the failures come from the check and nothing else.
# GENERATED_INCLUDE_DIR holds the headers the build configures.
include("${CMAKE_CURRENT_LIST_DIR}/../support/script_steps.cmake")
brindlecot_require_variables(CXX_COMPILER SOURCE_DIR GENERATED_INCLUDE_DIR WORK_DIR EXCESS_FLAGS LIBRARY_SOURCES)

set(expected "compile with SSE2 arithmetic: -msse2 -mfpmath=sse")
separate_arguments(excess_flags UNIX_COMMAND "${EXCESS_FLAGS}")
string(REPLACE "|" ";" library_sources "${LIBRARY_SOURCES}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(compile include extra_flags result output)
    set(source "${WORK_DIR}/includes.cpp")
    file(WRITE "${source}" "#include <${include}>\n")
    execute_process(
        COMMAND "${CXX_COMPILER}" -std=c++20 -fsyntax-only ${extra_flags}
            -I "${SOURCE_DIR}/include" -I "${GENERATED_INCLUDE_DIR}" -I "${SOURCE_DIR}/src" -I "${SOURCE_DIR}" "${source}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE text
        ERROR_VARIABLE text)
    set(${result} "${status}" PARENT_SCOPE)
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

compile(brindlecot/common.hpp "" status text)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "<brindlecot/common.hpp> does not compile on its own:\n${text}")
endif()

file(GLOB_RECURSE headers RELATIVE "${SOURCE_DIR}/include" "${SOURCE_DIR}/include/*.hpp")
list(SORT headers)
set(checked 0)
foreach(file IN LISTS headers library_sources)
    compile("${file}" "${excess_flags}" status text)
    if(status EQUAL 0)
        message(FATAL_ERROR "${file} compiles with ${EXCESS_FLAGS}: excess precision not refused")
    endif()
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file} fails with ${EXCESS_FLAGS} but without naming the fix:\n${text}")
    endif()
    math(EXPR checked "${checked} + 1")
endforeach()
message(STATUS "${checked} headers and sources refuse ${EXCESS_FLAGS} with the fix named")
