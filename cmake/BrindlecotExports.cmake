# SPDX-License-Identifier: MIT
# What the library exports. Every symbol is hidden unless its declaration in an installed
# header carries BRINDLECOT_API, from the generated <brindlecot/export.hpp>: a shared
# library (a DLL on Windows) exports the public API and the compiled entry points that
# inline code of the headers calls, and nothing else, so the rest can change in 1.x.
# A static library has nothing to export: its consumers see BRINDLECOT_API as nothing.
include(GenerateExportHeader)

set_target_properties(brindlecot_common_objects PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
generate_export_header(brindlecot_common
    BASE_NAME brindlecot_common
    EXPORT_MACRO_NAME BRINDLECOT_API
    NO_EXPORT_MACRO_NAME BRINDLECOT_NO_EXPORT
    DEPRECATED_MACRO_NAME BRINDLECOT_DEPRECATED
    STATIC_DEFINE BRINDLECOT_COMMON_STATIC_DEFINE
    EXPORT_FILE_NAME ${PROJECT_BINARY_DIR}/include/brindlecot/export.hpp)

get_target_property(_brindlecot_library_type brindlecot_common TYPE)
if(_brindlecot_library_type STREQUAL "SHARED_LIBRARY")
    # The objects are compiled for the shared library: position-independent, and with
    # the definition that turns BRINDLECOT_API into an export.
    set_target_properties(brindlecot_common_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_definitions(brindlecot_common_objects PRIVATE brindlecot_common_EXPORTS)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        target_link_options(brindlecot_common PRIVATE
            "LINKER:--version-script=${PROJECT_SOURCE_DIR}/abi/exports.map")
        set_property(TARGET brindlecot_common APPEND PROPERTY
            LINK_DEPENDS "${PROJECT_SOURCE_DIR}/abi/exports.map")
    endif()
    # The static copy of the same objects, for the tests, benchmarks and tools that call
    # what the shared library hides (the mesh paths, the correctly rounded functions).
    add_library(brindlecot_common_internals STATIC EXCLUDE_FROM_ALL
        $<TARGET_OBJECTS:brindlecot_common_objects>)
    target_compile_features(brindlecot_common_internals PUBLIC cxx_std_20)
    target_include_directories(brindlecot_common_internals PUBLIC
        ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/include)
    target_compile_definitions(brindlecot_common_internals PUBLIC BRINDLECOT_COMMON_STATIC_DEFINE)
    set(BRINDLECOT_PC_STATIC_CFLAGS "")
else()
    # Consumers of the static library, in the build tree and installed, compile with the
    # static definition: no import declarations on Windows.
    target_compile_definitions(brindlecot_common PUBLIC BRINDLECOT_COMMON_STATIC_DEFINE)
    target_compile_definitions(brindlecot_common_objects PRIVATE BRINDLECOT_COMMON_STATIC_DEFINE)
    add_library(brindlecot_common_internals INTERFACE)
    target_link_libraries(brindlecot_common_internals INTERFACE brindlecot_common)
    set(BRINDLECOT_PC_STATIC_CFLAGS " -DBRINDLECOT_COMMON_STATIC_DEFINE")
endif()
unset(_brindlecot_library_type)
