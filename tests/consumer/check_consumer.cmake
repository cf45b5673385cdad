# SPDX-License-Identifier: MIT
# Script mode: builds tests/consumer against the library as an outside project would
# (MODE=package: from an install of BUILD_DIR; MODE=subdirectory: add_subdirectory of
# SOURCE_DIR), with CONSUMER_FLAGS, runs it and compares its output with REFERENCE's.
# A cross build gives TOOLCHAIN_FILE, which builds the consumer for the same target, and
# EMULATOR ('|' between its words), which runs both programs.
foreach(var MODE SOURCE_DIR BUILD_DIR INSTALL_LIBDIR WORK_DIR REFERENCE CXX_COMPILER GENERATOR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "check_consumer.cmake needs -D ${var}=...")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(configure_args
    -S "${SOURCE_DIR}/tests/consumer" -B "${WORK_DIR}/build" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}")
if(TOOLCHAIN_FILE)
    list(APPEND configure_args "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()
# The consumer builds the library in the same math mode as the reference (an installed
# package carries its mode already).
if(DEFINED PORTABLE_MATH)
    list(APPEND configure_args "-DBRINDLECOT_PORTABLE_MATH=${PORTABLE_MATH}")
endif()
if(MODE STREQUAL "package")
    run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix")
    # The package's own folder, not a prefix to search: a cross toolchain file may
    # confine package searches to its sysroot.
    list(APPEND configure_args
        "-Dbrindlecot_common_DIR=${WORK_DIR}/prefix/${INSTALL_LIBDIR}/cmake/brindlecot_common")
elseif(MODE STREQUAL "subdirectory")
    list(APPEND configure_args "-DBRINDLECOT_SOURCE_DIR=${SOURCE_DIR}")
else()
    message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
run("${CMAKE_COMMAND}" ${configure_args})
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/build")

string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${WORK_DIR}/build/result_bits${EXECUTABLE_SUFFIX}" OUTPUT_VARIABLE consumer RESULT_VARIABLE s1)
execute_process(COMMAND ${emulator} "${REFERENCE}" OUTPUT_VARIABLE reference RESULT_VARIABLE s2)
if(NOT s1 EQUAL 0 OR NOT s2 EQUAL 0)
    message(FATAL_ERROR "result_bits failed: consumer ${s1}, reference ${s2}")
endif()
if(NOT consumer STREQUAL reference)
    file(WRITE "${WORK_DIR}/consumer.txt" "${consumer}")
    file(WRITE "${WORK_DIR}/reference.txt" "${reference}")
    message(FATAL_ERROR "the consumer's results differ from the library's own; compare "
                        "${WORK_DIR}/consumer.txt with ${WORK_DIR}/reference.txt")
endif()
string(LENGTH "${consumer}" size)
message(STATUS "consumer (${MODE}) results identical to the reference (${size} bytes)")
