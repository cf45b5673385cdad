# SPDX-License-Identifier: MIT
# The Python interpreters of the pictures of docs/ and of the generated sources: any
# Python 3 draws the diagrams; the benchmark charts need one with matplotlib, and the
# trigonometry tables' generator one with mpmath. That need not be the first python3 on
# PATH (a version manager's may stand before the system's, which Debian's python3-*
# packages serve), so each python3 on PATH is tried in turn.
#
# Sets Python3_FOUND and Python3_EXECUTABLE, and BRINDLECOT_MATPLOTLIB_PYTHON and
# BRINDLECOT_MPMATH_PYTHON where Python 3 is found at all.
find_package(Python3 COMPONENTS Interpreter QUIET)

# Whether `candidate` imports the module named by _brindlecot_python_module.
function(_brindlecot_imports_module result candidate)
    execute_process(COMMAND "${candidate}" -c "import ${_brindlecot_python_module}"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

if(Python3_FOUND)
    set(_brindlecot_python_module matplotlib)
    find_program(BRINDLECOT_MATPLOTLIB_PYTHON NAMES python3
        VALIDATOR _brindlecot_imports_module
        DOC "A Python 3 that has matplotlib, for the benchmark charts")
    set(_brindlecot_python_module mpmath)
    find_program(BRINDLECOT_MPMATH_PYTHON NAMES python3
        VALIDATOR _brindlecot_imports_module
        DOC "A Python 3 that has mpmath, for the trigonometry tables' generator")
    unset(_brindlecot_python_module)
endif()
