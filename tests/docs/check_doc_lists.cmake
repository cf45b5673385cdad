# SPDX-License-Identifier: MIT
# Script mode: a list a page of the docs gives equals the list the build itself holds.
#   LIST=fuzz_targets       the targets of docs/fuzzing.md's table, and those of
#                           fuzz/CMakeLists.txt
#   LIST=presets            the first column of docs/platforms.md's presets table, and the
#                           configure presets of CMakePresets.json; its second column, and
#                           the workflow presets
#   LIST=optional_packages  the Debian packages of the README's `apt-get install` line, and
#                           those that the build names when a test's package is missing
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../support/script_steps.cmake")
brindlecot_require_variables(LIST SOURCE_DIR)

# expect_same(<what> <documented list> <actual list>): stops the script, naming what is
# missing on either side, unless the two hold the same names.
function(expect_same what documented actual)
    set(undocumented ${actual})
    list(REMOVE_ITEM undocumented ${documented})
    set(unknown ${documented})
    list(REMOVE_ITEM unknown ${actual})
    list(REMOVE_DUPLICATES unknown)
    if(undocumented OR unknown)
        message(FATAL_ERROR "${what}: not documented: [${undocumented}]; "
                            "documented, but not there: [${unknown}]")
    endif()
    list(LENGTH actual count)
    message(STATUS "${what}: the ${count} documented are the ${count} there")
endfunction()

# table_cells(<out> <file> <heading> <column>): the names in backticks in column <column>
# (0 the first) of the table under the Markdown heading <heading>, all rows together.
function(table_cells out file heading column)
    file(STRINGS "${file}" lines)
    set(inside FALSE)
    set(names)
    foreach(line IN LISTS lines)
        if(line MATCHES "^#+ ")
            set(inside FALSE)
            if(line STREQUAL heading)
                set(inside TRUE)
            endif()
        elseif(inside AND line MATCHES "^\\|" AND NOT line MATCHES "^\\|[-| ]+\\|$")
            # The semicolons of CMake's lists cannot stand in text; the bars split cells.
            string(REPLACE ";" "," line "${line}")
            string(REGEX REPLACE "^\\| *| *\\|$" "" line "${line}")
            string(REGEX REPLACE " *\\| *" ";" cells "${line}")
            list(GET cells ${column} cell)
            string(REGEX MATCHALL "`[^`]+`" quoted "${cell}")
            string(REPLACE "`" "" quoted "${quoted}")
            list(APPEND names ${quoted})
        endif()
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "${file}: no table under '${heading}'")
    endif()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

if(LIST STREQUAL "fuzz_targets")
    table_cells(documented "${SOURCE_DIR}/docs/fuzzing.md" "# Fuzzing" 0)
    file(READ "${SOURCE_DIR}/fuzz/CMakeLists.txt" build)
    string(REGEX MATCHALL "(set|list\\(APPEND)\\(? *brindlecot_fuzz_targets[^)]*\\)" lists
        "${build}")
    string(REGEX REPLACE "(set|list\\(APPEND)\\(? *brindlecot_fuzz_targets|[()]" "" targets
        "${lists}")
    string(REGEX REPLACE "[ \n]+" ";" targets "${targets}")
    list(REMOVE_ITEM targets "")
    expect_same("the fuzz targets of docs/fuzzing.md" "${documented}" "${targets}")

elseif(LIST STREQUAL "presets")
    file(READ "${SOURCE_DIR}/CMakePresets.json" presets)
    foreach(kind IN ITEMS configurePresets workflowPresets)
        set(${kind})
        string(JSON count LENGTH "${presets}" ${kind})
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            string(JSON name GET "${presets}" ${kind} ${index} name)
            string(JSON hidden ERROR_VARIABLE no_hidden GET "${presets}" ${kind} ${index} hidden)
            if(NOT hidden)
                list(APPEND ${kind} ${name})
            endif()
        endforeach()
    endforeach()
    set(page "${SOURCE_DIR}/docs/platforms.md")
    table_cells(configure_column "${page}" "## Presets" 0)
    table_cells(workflow_column "${page}" "## Presets" 1)
    expect_same("the configure presets of docs/platforms.md" "${configure_column}"
        "${configurePresets}")
    expect_same("the workflows of docs/platforms.md" "${workflow_column}" "${workflowPresets}")

elseif(LIST STREQUAL "optional_packages")
    # The README's line, continued with backslashes, up to the first comment.
    file(READ "${SOURCE_DIR}/README.md" readme)
    if(NOT readme MATCHES "apt-get install((\\\\\n|[^\n#])*)")
        message(FATAL_ERROR "README.md has no apt-get install line")
    endif()
    string(REGEX REPLACE "[ \n\\\\]+" ";" documented "${CMAKE_MATCH_1}")
    list(REMOVE_ITEM documented "" -y)

    # Every call of brindlecot_missing_package(<package> <Debian package> ...) in the
    # build's own files; folders with a CMakeCache.txt are build trees, and are skipped.
    file(GLOB entries LIST_DIRECTORIES true "${SOURCE_DIR}/*")
    set(build_files "${SOURCE_DIR}/CMakeLists.txt")
    foreach(entry IN LISTS entries)
        cmake_path(GET entry FILENAME name)
        if(IS_DIRECTORY "${entry}" AND NOT name MATCHES "^\\." AND
           NOT EXISTS "${entry}/CMakeCache.txt" AND NOT name STREQUAL "build")
            file(GLOB_RECURSE found "${entry}/CMakeLists.txt" "${entry}/*.cmake")
            list(APPEND build_files ${found})
        endif()
    endforeach()
    set(packages)
    foreach(build_file IN LISTS build_files)
        file(STRINGS "${build_file}" calls REGEX "^[^#]*brindlecot_missing_package\\(")
        foreach(call IN LISTS calls)
            if(call MATCHES "^ *function\\(")
                continue()
            endif()
            if(NOT call MATCHES "brindlecot_missing_package\\(([^ )]+) +([^ )\"]+)")
                message(FATAL_ERROR "${build_file}: cannot read the Debian package of: ${call}")
            endif()
            list(APPEND packages ${CMAKE_MATCH_2})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES packages)
    expect_same("the optional test packages of README.md" "${documented}" "${packages}")

else()
    message(FATAL_ERROR "unknown LIST ${LIST}")
endif()
