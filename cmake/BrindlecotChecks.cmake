# SPDX-License-Identifier: MIT
# brindlecot_add_checks(<target>): registers every check of a runner-based executable as
# a CTest test of its own, found by running `<target> --list` after each build, so that
# `ctest -R rebucket` runs one check and a crash in one check stays contained.
#
# When cross-compiling, both the listing and the tests run the program through the
# target's CROSSCOMPILING_EMULATOR (from CMAKE_CROSSCOMPILING_EMULATOR), as CTest does
# for tests added with add_test(NAME ... COMMAND <target>).

set(_brindlecot_discover_script "${CMAKE_CURRENT_LIST_DIR}/discover_checks.cmake")

function(brindlecot_add_checks target)
    set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_checks.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}"
            -D "EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "EMULATOR=$<$<BOOL:${CMAKE_CROSSCOMPILING}>:$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>>"
            -D "OUTPUT=${tests_file}"
            -D "LABEL=${target}"
            -P "${_brindlecot_discover_script}"
        BYPRODUCTS "${tests_file}"
        VERBATIM)
    file(WRITE "${include_file}"
        "if(EXISTS \"${tests_file}\")\n"
        "  include(\"${tests_file}\")\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
