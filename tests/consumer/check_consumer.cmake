# SPDX-License-Identifier: MIT
# Script mode: builds tests/consumer against the library as an outside project would
# (MODE=package: from an install of BUILD_DIR; MODE=subdirectory: add_subdirectory of
# SOURCE_DIR), with CXX_COMPILER and the build's CXX_FLAGS, its own source compiled with
# CONSUMER_FLAGS too, runs it and compares its output with
# REFERENCE's: once over its own spread of inputs, then once for each position and
# triangle of the program shape that reads them from the command line.
# A cross build gives TOOLCHAIN_FILE, which builds the consumer for the same target, and
# EMULATOR ('|' between its words), which runs both programs.
include("${CMAKE_CURRENT_LIST_DIR}/../support/script_steps.cmake")
brindlecot_require_variables(MODE SOURCE_DIR BUILD_DIR INSTALL_LIBDIR WORK_DIR REFERENCE CXX_COMPILER GENERATOR)


file(REMOVE_RECURSE "${WORK_DIR}")
set(configure_args
    -S "${SOURCE_DIR}/tests/consumer" -B "${WORK_DIR}/build" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DBRINDLECOT_CONSUMER_COMPILE_FLAGS=${CONSUMER_FLAGS}")
if(TOOLCHAIN_FILE)
    list(APPEND configure_args "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()
# The consumer builds the library in the same math mode as the reference (an installed
# package carries its mode already).
if(DEFINED PORTABLE_MATH)
    list(APPEND configure_args "-DBRINDLECOT_PORTABLE_MATH=${PORTABLE_MATH}")
endif()
if(MODE STREQUAL "package")
    brindlecot_run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix")
    # The package's own folder, not a prefix to search: a cross toolchain file may
    # confine package searches to its sysroot.
    list(APPEND configure_args
        "-Dbrindlecot_common_DIR=${WORK_DIR}/prefix/${INSTALL_LIBDIR}/cmake/brindlecot_common")
elseif(MODE STREQUAL "subdirectory")
    list(APPEND configure_args "-DBRINDLECOT_SOURCE_DIR=${SOURCE_DIR}")
else()
    message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
brindlecot_run("${CMAKE_COMMAND}" ${configure_args})
brindlecot_run("${CMAKE_COMMAND}" --build "${WORK_DIR}/build")

string(REPLACE "|" ";" emulator "${EMULATOR}")
# A NaN x in landblock 0x1F3F0000 and a NaN point; the landblock's edges (191.99998, 192,
# -1e-30) with -0 and infinite vertices; -0 and infinities under a null landblock; and
# arbitrary bit patterns.
set(command_lines
    "1F3F0000 7FC00000 41200000 3F800000 0 0 0 40000000 0 0 0 40000000 0"
    "A9B40019 433FFFFF 43400000 8DA24260 80000000 80000000 0 7F800000 0 0 3F800000 3F800000 0"
    "00000000 8DA24260 80000000 FF800000 3F800000 3F800000 3F800000 3F800000 3F800000 3F800000 0 40400000 3F800000"
    "FFFF0040 C37A0000 43480000 7F800000 C2063334 42918000 80000000 3DCCCCCD 3F333333 C0533333 D2345678 3E00FF00 12345678")
set(index 0)
foreach(arguments IN ITEMS "" LISTS command_lines)
    separate_arguments(arguments UNIX_COMMAND "${arguments}")
    execute_process(COMMAND ${emulator} "${WORK_DIR}/build/result_bits${EXECUTABLE_SUFFIX}" ${arguments}
        OUTPUT_VARIABLE consumer RESULT_VARIABLE s1)
    execute_process(COMMAND ${emulator} "${REFERENCE}" ${arguments}
        OUTPUT_VARIABLE reference RESULT_VARIABLE s2)
    if(NOT s1 EQUAL 0 OR NOT s2 EQUAL 0)
        message(FATAL_ERROR "result_bits ${arguments} failed: consumer ${s1}, reference ${s2}")
    endif()
    if(NOT consumer STREQUAL reference)
        file(WRITE "${WORK_DIR}/consumer-${index}.txt" "${consumer}")
        file(WRITE "${WORK_DIR}/reference-${index}.txt" "${reference}")
        message(FATAL_ERROR "the consumer's results (flags: ${CONSUMER_FLAGS}) differ from the "
                            "library's own for arguments [${arguments}]; compare "
                            "${WORK_DIR}/consumer-${index}.txt with ${WORK_DIR}/reference-${index}.txt")
    endif()
    math(EXPR index "${index} + 1")
endforeach()
message(STATUS "consumer (${MODE}, ${CXX_COMPILER} ${CONSUMER_FLAGS}) results identical to the "
               "reference for its own inputs and ${index} command lines")
