# SPDX-License-Identifier: MIT
# nlohmann_json (3.11 or later), for the tests and the fuzz target of the opt-in
# brindlecot/json.hpp; the library itself does not use it. When found, the target
# brindlecot_nlohmann_json brings its headers.
#
# nlohmann_json is headers only and the same for every target, so a cross build takes the
# host's. Not through the package's own target, which names the host's include folder,
# where the host's C library would shadow the target's: the nlohmann folder alone is
# copied into the build tree.
find_package(nlohmann_json 3.11 CONFIG QUIET NO_CMAKE_FIND_ROOT_PATH)
if(NOT nlohmann_json_FOUND)
    brindlecot_missing_package(nlohmann_json nlohmann-json3-dev
        "the tests, fuzz target and installed consumer test of brindlecot/json.hpp")
    return()
endif()

add_library(brindlecot_nlohmann_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
    get_target_property(nlohmann_include nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
    find_path(BRINDLECOT_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp
        PATHS ${nlohmann_include} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    set(copied "${PROJECT_BINARY_DIR}/nlohmann_json/include")
    file(COPY "${BRINDLECOT_NLOHMANN_JSON_INCLUDE}/nlohmann" DESTINATION "${copied}")
    target_include_directories(brindlecot_nlohmann_json SYSTEM INTERFACE "${copied}")
else()
    target_link_libraries(brindlecot_nlohmann_json INTERFACE nlohmann_json::nlohmann_json)
endif()
