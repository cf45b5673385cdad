# Compiler settings shared by every target this project builds (never pushed onto consumers).
option(BRINDLECOT_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(brindlecot_target_flags target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wconversion -Wshadow
        $<$<BOOL:${BRINDLECOT_WARNINGS_AS_ERRORS}>:-Werror>
        # Every float result is specified to the bit: each product and each sum is
        # rounded on its own. These come after the caller's CMAKE_CXX_FLAGS, so a
        # parent project's -ffast-math or -ffp-contract=fast cannot reach this code.
        -fno-fast-math
        -ffp-contract=off
        # Source locations in check reports are relative to the project root.
        -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endfunction()
