# SPDX-License-Identifier: MIT
# The vector paths of the mesh query: only their own files get the AVX target flags, so
# the library still builds for (and runs on) any x86-64; the running CPU picks the path.
# AVX2 comes without FMA.
# GCC and Clang on x86-64 only. MinGW's GCC does not realign the stack for 32- and
# 64-byte vector locals, so Windows builds with GCC keep to the portable path.
set(mesh_x86_paths OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND
   CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND
   NOT (WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"))
    set(mesh_x86_paths ON)
endif()
if(mesh_x86_paths)
    target_sources(brindlecot_common_objects PRIVATE src/math/mesh_avx2.cpp src/math/mesh_avx512.cpp)
    set_source_files_properties(src/math/mesh_avx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-mno-fma")
    # AVX-512F brings FMA with it; the library's -ffp-contract=off keeps every product
    # of that file rounded on its own.
    set_source_files_properties(src/math/mesh_avx512.cpp PROPERTIES COMPILE_OPTIONS "-mavx512f")
    target_compile_definitions(brindlecot_common_objects PRIVATE BRINDLECOT_MESH_X86_PATHS=1)
endif()
