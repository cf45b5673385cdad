# SPDX-License-Identifier: MIT
# Script mode: installs BUILD_DIR into WORK_DIR/prefix and uses the package from outside.
#   MODE=cmake       configures tests/installed with find_package (BRINDLECOT_FORMATTER =
#                    FORMATTER, or with JSON=ON the nlohmann_json conversions), builds it
#                    and runs its tests
#   MODE=pkg-config  compiles tests/installed/pkg_config_consumer.cpp with nothing but
#                    `pkg-config --cflags --libs brindlecot_common` (and the C++ standard),
#                    then runs it; with WITH_FMT, formatting_tests.cpp the same way from
#                    brindlecot_common_fmt, and with WITH_JSON, json_consumer.cpp from
#                    brindlecot_common_json: each add-on's .pc file brings the flags of
#                    the package it serves
include("${CMAKE_CURRENT_LIST_DIR}/../support/script_steps.cmake")
brindlecot_require_variables(MODE SOURCE_DIR BUILD_DIR WORK_DIR CXX_COMPILER)


brindlecot_install_afresh(prefix "${BUILD_DIR}" "${WORK_DIR}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
separate_arguments(linker_flags UNIX_COMMAND "${LINKER_FLAGS}")

if(MODE STREQUAL "cmake")
    brindlecot_run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/installed" -B "${WORK_DIR}/build"
        -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DCMAKE_BUILD_TYPE=Release
        "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
        "-DCMAKE_PREFIX_PATH=${prefix}" "-DBRINDLECOT_FORMATTER=${FORMATTER}"
        "-DBRINDLECOT_EXAMPLES_DIR=${SOURCE_DIR}/examples" "-DBRINDLECOT_WITH_SPDLOG=${WITH_SPDLOG}"
        "-DBRINDLECOT_JSON=${JSON}")
    brindlecot_run("${CMAKE_COMMAND}" --build "${WORK_DIR}/build")
    brindlecot_run("${CMAKE_CTEST_COMMAND}" --test-dir "${WORK_DIR}/build" --output-on-failure)
elseif(MODE STREQUAL "pkg-config")
    # The .pc file lies under the library folder, whatever its name on this system.
    brindlecot_one_installed(pc_file "${prefix}" "*/brindlecot_common.pc" "brindlecot_common.pc")
    get_filename_component(pc_dir "${pc_file}" DIRECTORY)
    # The package moved after installing: its paths must follow the .pc file.
    file(RENAME "${prefix}" "${WORK_DIR}/moved")
    string(REPLACE "${prefix}" "${WORK_DIR}/moved" pc_dir "${pc_dir}")
    set(ENV{PKG_CONFIG_PATH} "${pc_dir}")

    # build_with_pkg_config(<module> <source> <compiler argument>...): compiles the source
    # with the flags `pkg-config --cflags --libs <module>` gives, and runs it.
    function(build_with_pkg_config module source)
        execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs ${module}
            RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_VARIABLE error
            OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "pkg-config ${module} failed: ${error}")
        endif()
        message(STATUS "pkg-config --cflags --libs ${module}: ${flags}")
        separate_arguments(pc_flags UNIX_COMMAND "${flags}")
        cmake_path(GET source STEM program)
        brindlecot_run("${CXX_COMPILER}" -std=c++20 ${cxx_flags} ${ARGN}
            "${SOURCE_DIR}/tests/installed/${source}" ${pc_flags} ${linker_flags}
            -o "${WORK_DIR}/${program}")
        brindlecot_run("${WORK_DIR}/${program}")
    endfunction()

    # A shared library is loaded from where the .pc file says it lies, as a consumer's own
    # run path or loader configuration would name it.
    execute_process(COMMAND "${PKG_CONFIG}" --variable=libdir brindlecot_common
        OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(ENV{LD_LIBRARY_PATH} "${libdir}")

    build_with_pkg_config(brindlecot_common pkg_config_consumer.cpp)
    if(WITH_FMT)
        build_with_pkg_config(brindlecot_common_fmt formatting_tests.cpp -DBRINDLECOT_WITH_FMT=1)
    endif()
    if(WITH_JSON)
        build_with_pkg_config(brindlecot_common_json json_consumer.cpp)
    endif()
else()
    message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
