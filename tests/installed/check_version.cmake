# SPDX-License-Identifier: MIT
# Script mode: installs BUILD_DIR into WORK_DIR/prefix and checks that the one version of
# the project (VERSION, from its project() call) is what every installed file tells a
# consumer: the CMake package's version file, <brindlecot/version.hpp>, the .pc file and
# the SONAME of a shared library.
include("${CMAKE_CURRENT_LIST_DIR}/../support/script_steps.cmake")
brindlecot_require_variables(BUILD_DIR WORK_DIR VERSION)

brindlecot_install_afresh(prefix "${BUILD_DIR}" "${WORK_DIR}")

set(errors "")

brindlecot_one_installed(file "${prefix}" "*/brindlecot_commonConfigVersion.cmake"
    "package version file")
set(PACKAGE_FIND_VERSION "${VERSION}")
include("${file}")
if(NOT PACKAGE_VERSION STREQUAL VERSION OR NOT PACKAGE_VERSION_EXACT)
    string(APPEND errors "package version file: ${PACKAGE_VERSION}\n")
endif()

brindlecot_one_installed(file "${prefix}" "include/brindlecot/version.hpp" "version.hpp")
file(READ "${file}" header)
string(REPLACE "." ";" parts "${VERSION}")
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
foreach(expected IN ITEMS
        "#define BRINDLECOT_VERSION_MAJOR ${major}\n"
        "#define BRINDLECOT_VERSION_MINOR ${minor}\n"
        "#define BRINDLECOT_VERSION_PATCH ${patch}\n"
        "version = \"${VERSION}\";")
    string(FIND "${header}" "${expected}" at)
    if(at EQUAL -1)
        string(APPEND errors "version.hpp lacks: ${expected}\n")
    endif()
endforeach()

brindlecot_one_installed(file "${prefix}" "*/pkgconfig/brindlecot_common.pc" "pkg-config file")
file(STRINGS "${file}" pc_version REGEX "^Version: ")
if(NOT pc_version STREQUAL "Version: ${VERSION}")
    string(APPEND errors "brindlecot_common.pc: ${pc_version}\n")
endif()

# A shared library on an ELF platform names its major version in its SONAME, the one
# string of its dynamic string table that names the library itself.
file(GLOB_RECURSE shared "${prefix}/*/libbrindlecot_common.so.*.*.*")
if(shared)
    file(STRINGS "${shared}" soname REGEX "^libbrindlecot_common\\.so(\\.[0-9]+)*$")
    if(NOT soname STREQUAL "libbrindlecot_common.so.${major}")
        string(APPEND errors "SONAME of ${shared}: ${soname}\n")
    endif()
endif()

if(errors)
    message(FATAL_ERROR "installed files disagree with version ${VERSION}:\n${errors}")
endif()
message(STATUS "every installed file says version ${VERSION}")
