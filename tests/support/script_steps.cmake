# SPDX-License-Identifier: MIT
# What the tests' CMake scripts (run with `cmake -P`) share.

# brindlecot_require_variables(<var>...): stops the script, naming it, when a variable it
# needs was not given with -D.
function(brindlecot_require_variables)
    cmake_path(GET CMAKE_SCRIPT_MODE_FILE FILENAME script)
    foreach(var IN LISTS ARGN)
        if(NOT DEFINED ${var})
            message(FATAL_ERROR "${script} needs -D ${var}=...")
        endif()
    endforeach()
endfunction()

# brindlecot_run(<command> <argument>...): runs a command; when it fails, stops the script
# with the command and all it printed, else shows what it printed.
function(brindlecot_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
    endif()
    message(STATUS "${out}")
endfunction()
