# SPDX-License-Identifier: MIT
# The library consumed from outside, built with flags that would fuse multiply-adds:
# its results must keep every bit. These tests need only the library. A cross build
# hands the consumer the same toolchain file and runs both programs through the
# emulator; -march=native is left out when the programs run on another processor.
add_executable(result_bits_reference ${CMAKE_CURRENT_LIST_DIR}/result_bits.cpp)
target_link_libraries(result_bits_reference PRIVATE brindlecot::common)
brindlecot_target_flags(result_bits_reference)
set(consumer_flags "-O3 -ffp-contract=fast")
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_SYSTEM_PROCESSOR STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
    string(APPEND consumer_flags " -march=native")
endif()
string(APPEND consumer_flags " ${CMAKE_CXX_FLAGS}")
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
foreach(mode IN ITEMS package subdirectory)
    add_test(NAME consumer::${mode}
        COMMAND "${CMAKE_COMMAND}"
            -D MODE=${mode}
            -D "SOURCE_DIR=${PROJECT_SOURCE_DIR}"
            -D "BUILD_DIR=${PROJECT_BINARY_DIR}"
            -D "INSTALL_LIBDIR=${CMAKE_INSTALL_LIBDIR}"
            -D "WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/consumer-${mode}"
            -D "REFERENCE=$<TARGET_FILE:result_bits_reference>"
            -D "CXX_COMPILER=${CMAKE_CXX_COMPILER}"
            -D "TOOLCHAIN_FILE=${consumer_toolchain}"
            -D "EXECUTABLE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}"
            -D "EMULATOR=${consumer_emulator}"
            -D "GENERATOR=${CMAKE_GENERATOR}"
            -D "CONSUMER_FLAGS=${consumer_flags}"
            -D "PORTABLE_MATH=${BRINDLECOT_PORTABLE_MATH}"
            -P "${CMAKE_CURRENT_LIST_DIR}/check_consumer.cmake")
    set_tests_properties(consumer::${mode} PROPERTIES LABELS consumer)
endforeach()
