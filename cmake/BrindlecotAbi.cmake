# SPDX-License-Identifier: MIT
# The checks of a shared library on Linux, each on an install of this build:
#   abi::exported_symbols  every exported symbol is declared in an installed header
#                          (cmake/check_exported_symbols.cmake);
#   abi::compatible        the ABI keeps the committed baseline of this major version,
#                          abi/brindlecot_common-<major>.abi (cmake/abi_compare.cmake).
# `cmake --build <build> --target abi-baseline` rewrites that baseline; a new major version
# is the only reason to. The baseline is written by g++ from a build with debug
# information (the ci-gcc preset), so the comparison runs in such builds only.
get_target_property(_brindlecot_library_type brindlecot_common TYPE)
if(NOT _brindlecot_library_type STREQUAL "SHARED_LIBRARY" OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux"
   OR NOT BRINDLECOT_INSTALL)
    unset(_brindlecot_library_type)
    return()
endif()
unset(_brindlecot_library_type)

if(BRINDLECOT_BUILD_TESTS)
    add_test(NAME abi::exported_symbols
        COMMAND "${CMAKE_COMMAND}"
            -D "BUILD_DIR=${PROJECT_BINARY_DIR}"
            -D "WORK_DIR=${PROJECT_BINARY_DIR}/abi/exported-symbols"
            -D "NM=${CMAKE_NM}"
            -P "${PROJECT_SOURCE_DIR}/cmake/check_exported_symbols.cmake")
endif()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
    return()
endif()
find_program(BRINDLECOT_ABIDW abidw)
find_program(BRINDLECOT_ABIDIFF abidiff)
if(NOT BRINDLECOT_ABIDW OR NOT BRINDLECOT_ABIDIFF)
    if(BRINDLECOT_BUILD_TESTS)
        brindlecot_missing_package(libabigail abigail-tools
            "the ABI check against the baseline (abi::compatible) and the abi-baseline target")
    endif()
    return()
endif()
set(_brindlecot_abi_args
    -D "BUILD_DIR=${PROJECT_BINARY_DIR}"
    -D "SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    -D "BASELINE=${PROJECT_SOURCE_DIR}/abi/brindlecot_common-${PROJECT_VERSION_MAJOR}.abi"
    -D "ABIDW=${BRINDLECOT_ABIDW}"
    -D "ABIDIFF=${BRINDLECOT_ABIDIFF}")
add_custom_target(abi-baseline
    COMMAND "${CMAKE_COMMAND}" -D MODE=baseline ${_brindlecot_abi_args}
        -D "WORK_DIR=${PROJECT_BINARY_DIR}/abi/baseline"
        -P "${PROJECT_SOURCE_DIR}/cmake/abi_compare.cmake"
    USES_TERMINAL
    VERBATIM
    COMMENT "Writing the ABI baseline abi/brindlecot_common-${PROJECT_VERSION_MAJOR}.abi")
add_dependencies(abi-baseline brindlecot_common)
if(BRINDLECOT_BUILD_TESTS)
    add_test(NAME abi::compatible
        COMMAND "${CMAKE_COMMAND}" -D MODE=check ${_brindlecot_abi_args}
            -D "WORK_DIR=${PROJECT_BINARY_DIR}/abi/compatible"
            -P "${PROJECT_SOURCE_DIR}/cmake/abi_compare.cmake")
endif()
unset(_brindlecot_abi_args)
