# SPDX-License-Identifier: MIT
# The library consumed from outside, built with flags that would fuse multiply-adds or
# change what float operations mean (-ffast-math, -Ofast, -ffinite-math-only): its
# results must keep every bit. These tests need only the library. A cross build hands
# the consumer the same toolchain file and runs both programs through the emulator;
# -march=native is left out when the programs run on another processor.
add_executable(result_bits_reference ${CMAKE_CURRENT_LIST_DIR}/result_bits.cpp)
target_link_libraries(result_bits_reference PRIVATE brindlecot::common)
target_include_directories(result_bits_reference PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
brindlecot_target_flags(result_bits_reference)
set(native "")
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_SYSTEM_PROCESSOR STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
    set(native " -march=native")
endif()
# name|flags: the flags of each consumer build.
set(consumer_variants
    "contract|-O3 -ffp-contract=fast${native}"
    "fast_math|-O3 -ffast-math${native}"
    "ofast|-Ofast"
    "finite_math_only|-O2 -ffinite-math-only")
# The project's compiler and, on a plain host build, the other of g++ and clang++ too: a
# cross build has one compiler for its target, and a build with flags of its own (a
# sanitizer, another standard library) needs them on both sides of the link.
set(consumer_compilers "${CMAKE_CXX_COMPILER}")
if(NOT CMAKE_CROSSCOMPILING AND CMAKE_CXX_FLAGS STREQUAL "")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        find_program(BRINDLECOT_OTHER_CXX NAMES clang++)
    else()
        find_program(BRINDLECOT_OTHER_CXX NAMES g++)
    endif()
    if(BRINDLECOT_OTHER_CXX)
        list(APPEND consumer_compilers "${BRINDLECOT_OTHER_CXX}")
    endif()
endif()
set(consumer_toolchain "")
if(CMAKE_TOOLCHAIN_FILE)
    # A relative toolchain path names a file in the build tree, else in the source tree.
    set(consumer_toolchain "${CMAKE_TOOLCHAIN_FILE}")
    if(NOT IS_ABSOLUTE "${consumer_toolchain}")
        set(consumer_toolchain "${PROJECT_SOURCE_DIR}/${CMAKE_TOOLCHAIN_FILE}")
        if(EXISTS "${PROJECT_BINARY_DIR}/${CMAKE_TOOLCHAIN_FILE}")
            set(consumer_toolchain "${PROJECT_BINARY_DIR}/${CMAKE_TOOLCHAIN_FILE}")
        endif()
    endif()
endif()
set(consumer_emulator "")
if(CMAKE_CROSSCOMPILING)
    # A list cannot cross the command line of a test as one argument: '|' separates.
    string(REPLACE ";" "|" consumer_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
endif()
# consumer::<mode>::<compiler>::<variant>: the subdirectory build, which compiles the
# whole library again, only with the project's compiler and contraction.
foreach(compiler IN LISTS consumer_compilers)
    get_filename_component(compiler_name "${compiler}" NAME)
    foreach(variant IN LISTS consumer_variants)
        string(REPLACE "|" ";" variant "${variant}")
        list(GET variant 0 variant_name)
        list(GET variant 1 flags)
        set(modes package)
        if(compiler STREQUAL CMAKE_CXX_COMPILER AND variant_name STREQUAL "contract")
            list(APPEND modes subdirectory)
        endif()
        foreach(mode IN LISTS modes)
            set(name consumer::${mode}::${compiler_name}::${variant_name})
            add_test(NAME ${name}
                COMMAND "${CMAKE_COMMAND}"
                    -D MODE=${mode}
                    -D "SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                    -D "BUILD_DIR=${PROJECT_BINARY_DIR}"
                    -D "INSTALL_LIBDIR=${CMAKE_INSTALL_LIBDIR}"
                    -D "WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/consumer-${mode}-${compiler_name}-${variant_name}"
                    -D "REFERENCE=$<TARGET_FILE:result_bits_reference>"
                    -D "CXX_COMPILER=${compiler}"
                    -D "TOOLCHAIN_FILE=${consumer_toolchain}"
                    -D "EXECUTABLE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}"
                    -D "EMULATOR=${consumer_emulator}"
                    -D "GENERATOR=${CMAKE_GENERATOR}"
                    -D "CONSUMER_FLAGS=${flags}"
                    -D "CXX_FLAGS=${CMAKE_CXX_FLAGS}"
                    -D "PORTABLE_MATH=${BRINDLECOT_PORTABLE_MATH}"
                    -P "${CMAKE_CURRENT_LIST_DIR}/check_consumer.cmake")
            set_tests_properties(${name} PROPERTIES LABELS consumer)
        endforeach()
    endforeach()
endforeach()
