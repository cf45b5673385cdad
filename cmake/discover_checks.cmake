# SPDX-License-Identifier: MIT
# Script mode: writes one add_test() per name that `EXECUTABLE --list` prints. EMULATOR,
# when given, is the command (a list) that runs the target's programs on this host; it
# starts both the listing and every test.
execute_process(
    COMMAND ${EMULATOR} "${EXECUTABLE}" --list
    OUTPUT_VARIABLE names
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EMULATOR} ${EXECUTABLE} --list failed with ${status}")
endif()

set(command "")
foreach(word IN LISTS EMULATOR ITEMS "${EXECUTABLE}")
    string(APPEND command " [==[${word}]==]")
endforeach()

string(REPLACE "\r" "" names "${names}")
string(REPLACE "\n" ";" names "${names}")
set(script "")
foreach(name IN LISTS names)
    if(name STREQUAL "")
        continue()
    endif()
    string(APPEND script
        "add_test([==[${name}]==]${command} --exact [==[${name}]==] --test-threads 1)\n"
        "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABEL}]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
