# SPDX-License-Identifier: MIT
# The Python interpreters that draw the pictures of docs/: any Python 3 draws the
# diagrams; the benchmark charts need one with matplotlib. That need not be the first
# python3 on PATH (a version manager's may stand before the system's, which Debian's
# python3-matplotlib serves), so each python3 on PATH is tried in turn.
#
# Sets Python3_FOUND and Python3_EXECUTABLE, and BRINDLECOT_MATPLOTLIB_PYTHON where
# Python 3 is found at all.
find_package(Python3 COMPONENTS Interpreter QUIET)

function(_brindlecot_imports_matplotlib result candidate)
    execute_process(COMMAND "${candidate}" -c "import matplotlib"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

if(Python3_FOUND)
    find_program(BRINDLECOT_MATPLOTLIB_PYTHON NAMES python3
        VALIDATOR _brindlecot_imports_matplotlib
        DOC "A Python 3 that has matplotlib, for the benchmark charts")
endif()
