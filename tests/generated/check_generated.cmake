# SPDX-License-Identifier: MIT
# Runs GENERATOR (its words joined with |), which prints a source, and fails unless the
# committed GENERATED file holds exactly that text. WORK_DIR keeps the fresh text for a
# look at the difference.
string(REPLACE "|" ";" command "${GENERATOR}")
execute_process(COMMAND ${command}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE fresh
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed (${status}):\n${errors}")
endif()
file(READ "${GENERATED}" committed)
if(NOT fresh STREQUAL committed)
    get_filename_component(name "${GENERATED}" NAME)
    list(JOIN command " " shown)
    set(fresh_file "${WORK_DIR}/${name}")
    file(WRITE "${fresh_file}" "${fresh}")
    message(FATAL_ERROR "${GENERATED} differs from what its generator prints now "
                        "(${fresh_file}). Regenerate it: ${shown} > ${GENERATED}")
endif()
