# SPDX-License-Identifier: MIT
# What the CMake scripts of the tests and of the ABI checks (run with `cmake -P`) share.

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

# brindlecot_install_afresh(<prefix_var> <build_dir> <work_dir>): empties <work_dir> and
# installs <build_dir> into <work_dir>/prefix, the folder <prefix_var> then names.
function(brindlecot_install_afresh prefix_var build_dir work_dir)
    file(REMOVE_RECURSE "${work_dir}")
    set(prefix "${work_dir}/prefix")
    brindlecot_run("${CMAKE_COMMAND}" --install "${build_dir}" --prefix "${prefix}")
    set(${prefix_var} "${prefix}" PARENT_SCOPE)
endfunction()

# brindlecot_one_installed(<var> <prefix> <pattern> <what>): the one file below <prefix>
# that the glob <pattern> (relative to it) matches; stops the script, naming <what>, when
# there is none or more than one.
function(brindlecot_one_installed var prefix pattern what)
    file(GLOB_RECURSE found "${prefix}/${pattern}")
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one installed ${what}, found: ${found}")
    endif()
    set(${var} "${found}" PARENT_SCOPE)
endfunction()
