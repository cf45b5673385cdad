# SPDX-License-Identifier: MIT
# Script mode: every ```cpp block of README builds against an install of BUILD_DIR and
# runs. EXTRACTOR (extract_snippets) turns the blocks into programs; tests/readme builds
# them as an outside project with the build's compiler and flags.
include("${CMAKE_CURRENT_LIST_DIR}/../support/script_steps.cmake")
brindlecot_require_variables(README EXTRACTOR SOURCE_DIR BUILD_DIR WORK_DIR CXX_COMPILER GENERATOR)


file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/snippets")
brindlecot_run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix")
brindlecot_run("${EXTRACTOR}" "${README}" "${WORK_DIR}/snippets")
brindlecot_run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/readme" -B "${WORK_DIR}/build"
    -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix" "-DSNIPPETS_DIR=${WORK_DIR}/snippets"
    "-DBRINDLECOT_WITH_FMT=${WITH_FMT}" "-DBRINDLECOT_WITH_JSON=${WITH_JSON}")
brindlecot_run("${CMAKE_COMMAND}" --build "${WORK_DIR}/build")
brindlecot_run("${CMAKE_CTEST_COMMAND}" --test-dir "${WORK_DIR}/build" --output-on-failure)
