# SPDX-License-Identifier: MIT
# Script mode: the ABI of the shared library against its committed baseline.
# Installs BUILD_DIR (a shared build with debug information) into WORK_DIR/prefix and
# describes the installed library with ABIDW, keeping only the types of the installed
# headers and leaving out every path, so that the same library gives the same file on
# any machine and in any folder.
#   MODE=check     compares that description with BASELINE using ABIDIFF: any change
#                  to what the baseline holds fails (a removed or changed function, a
#                  type whose layout changed, another SONAME); additions pass.
#   MODE=baseline  writes the description to BASELINE.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../tests/support/script_steps.cmake")
brindlecot_require_variables(MODE BUILD_DIR SOURCE_DIR WORK_DIR BASELINE ABIDW ABIDIFF)

brindlecot_install_afresh(prefix "${BUILD_DIR}" "${WORK_DIR}")
# The library itself, not its links: libbrindlecot_common.so.MAJOR.MINOR.PATCH.
brindlecot_one_installed(library "${prefix}" "*/libbrindlecot_common.so.*.*.*"
    "libbrindlecot_common.so.*.*.*")

set(current "${WORK_DIR}/current.abi")
execute_process(
    COMMAND "${ABIDW}" --no-corpus-path --no-comp-dir-path --no-show-locs
        --headers-dir "${prefix}/include" --drop-private-types
        --out-file "${current}" "${library}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ABIDW} failed (${status}):\n${out}")
endif()
# Each translation unit is named by its source path: relative to the source tree.
file(READ "${current}" description)
string(REPLACE "'${SOURCE_DIR}/" "'" description "${description}")
if(NOT description MATCHES "<function-decl ")
    message(FATAL_ERROR "${library} has no debug information for ${ABIDW} to read: "
                        "build with it (RelWithDebInfo, as the ci-gcc preset does)")
endif()
file(WRITE "${current}" "${description}")

if(MODE STREQUAL "baseline")
    # The licence line goes inside the root element: abidiff recognises the file by the
    # element it starts with.
    string(FIND "${description}" "\n" end_of_root)
    math(EXPR rest "${end_of_root} + 1")
    string(SUBSTRING "${description}" 0 ${rest} root)
    string(SUBSTRING "${description}" ${rest} -1 body)
    file(WRITE "${BASELINE}" "${root}<!-- SPDX-License-Identifier: MIT -->\n${body}")
    message(STATUS "wrote the ABI baseline ${BASELINE}")
    return()
elseif(NOT MODE STREQUAL "check")
    message(FATAL_ERROR "unknown MODE ${MODE}")
endif()

if(NOT EXISTS "${BASELINE}")
    message(FATAL_ERROR "no ABI baseline ${BASELINE}: a new major version writes its own with "
                        "`cmake --build <build> --target abi-baseline` in a shared build")
endif()
execute_process(
    COMMAND "${ABIDIFF}" --no-added-syms "${BASELINE}" "${current}"
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    # abidiff's status is a set of bits: 1 an error of its own, 4 a change of the ABI,
    # 8 a change known to break callers.
    message(FATAL_ERROR "the ABI differs from the baseline ${BASELINE} "
                        "(abidiff status ${status}):\n${report}\n"
                        "Within a major version the ABI only grows. Restore what changed, "
                        "or leave the change for the next major version.")
endif()
message(STATUS "the ABI of ${library} keeps the baseline ${BASELINE}")
