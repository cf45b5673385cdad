# Script mode: writes one add_test() per name that `EXECUTABLE --list` prints.
execute_process(
    COMMAND "${EXECUTABLE}" --list
    OUTPUT_VARIABLE names
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --list failed with ${status}")
endif()

string(REPLACE "\n" ";" names "${names}")
set(script "")
foreach(name IN LISTS names)
    if(name STREQUAL "")
        continue()
    endif()
    string(APPEND script
        "add_test([==[${name}]==] \"${EXECUTABLE}\" --exact [==[${name}]==] --test-threads 1)\n"
        "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABEL}]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
