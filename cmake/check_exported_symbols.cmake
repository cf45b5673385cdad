# SPDX-License-Identifier: MIT
# Script mode: installs BUILD_DIR (a shared build) into WORK_DIR/prefix and checks that
# every symbol the installed library exports (`NM -D --defined-only`, demangled) is
# declared in an installed header:
#   - its name lies in namespace brindlecot;
#   - every part of its qualified name (namespaces, classes, the function or variable
#     itself) is written in the installed headers, and one header writes both the name
#     and the scope it is declared in;
#   - a name in a `detail` namespace is declared by a header that the public headers
#     (those outside detail/) include, directly or through others: the compiled entry
#     points their inline code calls. Internals that no public header reaches, such as
#     the mesh kernels and the correctly rounded functions, must stay hidden.
# Comments are left out of the headers before any name is looked for.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../tests/support/script_steps.cmake")
brindlecot_require_variables(BUILD_DIR WORK_DIR NM)

brindlecot_install_afresh(prefix "${BUILD_DIR}" "${WORK_DIR}")
brindlecot_one_installed(libraries "${prefix}" "*/libbrindlecot_common.so"
    "libbrindlecot_common.so")

# The installed headers, without comments, and which of them the public ones reach.
set(include_root "${prefix}/include")
file(GLOB_RECURSE headers RELATIVE "${include_root}" "${include_root}/brindlecot/*.hpp")
set(reached "")
set(pending "")
foreach(header IN LISTS headers)
    file(READ "${include_root}/${header}" text)
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    set("code_${header}" "${text}")
    if(NOT header MATCHES "/detail/")
        list(APPEND pending "${header}")
    endif()
endforeach()
while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST reached OR NOT header IN_LIST headers)
        continue()
    endif()
    list(APPEND reached "${header}")
    string(REGEX MATCHALL "#include <brindlecot/[^>]+>" includes "${code_${header}}")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "#include <(.*)>" "\\1" included "${line}")
        list(APPEND pending "${included}")
    endforeach()
endwhile()

# headers_naming(<out> <name> <from>...): the headers of <from> whose code holds <name>
# as a whole word (an operator's name as it is written).
function(headers_naming out name)
    set(found "")
    if(name MATCHES "^operator")
        foreach(header IN LISTS ARGN)
            string(FIND "${code_${header}}" "${name}" at)
            if(NOT at EQUAL -1)
                list(APPEND found "${header}")
            endif()
        endforeach()
    else()
        foreach(header IN LISTS ARGN)
            if(code_${header} MATCHES "(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|$)")
                list(APPEND found "${header}")
            endif()
        endforeach()
    endif()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${NM}" -D --defined-only -C "${libraries}"
    RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed (${status}): ${error}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(errors "")
set(checked 0)
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
        continue()
    endif()
    set(symbol "${CMAKE_MATCH_1}")
    math(EXPR checked "${checked} + 1")
    # The entity a symbol stands for: what its type information or table is for, and a
    # function's name without its parameters, ABI tags and qualifiers.
    string(REGEX REPLACE "^(typeinfo name for|typeinfo for|vtable for|VTT for|guard variable for) " ""
        entity "${symbol}")
    string(REGEX REPLACE "\\[abi:[^]]*\\]" "" entity "${entity}")
    if(entity MATCHES "^(.*::)(operator.*)$")
        # An operator's name may hold '(' (operator()): it ends before the last
        # parameter list.
        set(scope "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "\\(.*\\)( const)?$" "" name "${CMAKE_MATCH_2}")
        set(entity "${scope}${name}")
    else()
        # A template's instance: without its return type and its arguments.
        string(REGEX REPLACE "^[^ (]+ (brindlecot::)" "\\1" entity "${entity}")
        string(REGEX REPLACE "\\(.*$" "" entity "${entity}")
        while(entity MATCHES "<[^<>]*>")
            string(REGEX REPLACE "<[^<>]*>" "" entity "${entity}")
        endwhile()
    endif()
    if(NOT entity MATCHES "^brindlecot::")
        string(APPEND errors "  ${symbol}: outside namespace brindlecot\n")
        continue()
    endif()
    string(REGEX REPLACE "::operator.*$" "" scope_part "${entity}")
    string(REPLACE "::" ";" parts "${scope_part}")
    if(entity MATCHES "::(operator.*)$")
        list(APPEND parts "${CMAKE_MATCH_1}")
    endif()
    list(REMOVE_AT parts 0)
    list(LENGTH parts depth)
    math(EXPR last "${depth} - 1")
    list(GET parts ${last} name)
    foreach(part IN LISTS parts)
        headers_naming(found "${part}" ${headers})
        if(NOT found)
            string(APPEND errors "  ${symbol}: no installed header names ${part}\n")
            break()
        endif()
    endforeach()
    if(NOT found)
        continue()
    endif()
    # The headers that declare it: those naming both it and its scope.
    headers_naming(declaring "${name}" ${headers})
    if(depth GREATER 1)
        math(EXPR enclosing "${depth} - 2")
        list(GET parts ${enclosing} scope_name)
        headers_naming(declaring "${scope_name}" ${declaring})
    endif()
    if(NOT declaring)
        string(APPEND errors "  ${symbol}: no installed header declares ${name} in ${scope_name}\n")
        continue()
    endif()
    if("detail" IN_LIST parts)
        set(public_reach "")
        foreach(header IN LISTS declaring)
            if(header IN_LIST reached)
                list(APPEND public_reach "${header}")
            endif()
        endforeach()
        if(NOT public_reach)
            string(APPEND errors "  ${symbol}: an internal name that no public header reaches "
                                 "(declared in ${declaring})\n")
        endif()
    endif()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "${NM} lists no exported symbol in ${libraries}")
endif()
if(errors)
    message(FATAL_ERROR "exported by ${libraries} but declared in no installed header:\n${errors}")
endif()
message(STATUS "each of the ${checked} symbols ${libraries} exports is declared in an installed header")
