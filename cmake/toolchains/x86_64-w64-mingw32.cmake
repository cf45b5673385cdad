# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's mingw-w64 compiler, POSIX thread model
# (g++-mingw-w64-x86-64-posix); programs run under wine64.
#
# Programs, and the library when built as a DLL, link libgcc, libstdc++ and winpthread
# statically, so wine needs no DLL from the compiler. Wine keeps its state in a prefix:
# this one lives in the build tree, so a fresh machine with no display and no home prefix
# runs the tests the same way (wine-run.sh creates it on the first start, keeps one wine
# server for the whole run and wine's diagnostics off).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)

# Debian installs the loader and the server outside PATH.
find_program(BRINDLECOT_WINE64 wine64 HINTS /usr/lib/wine REQUIRED)
find_program(BRINDLECOT_WINESERVER NAMES wineserver64 wineserver HINTS /usr/lib/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    "/bin/sh;${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${BRINDLECOT_WINE64};${BRINDLECOT_WINESERVER};${CMAKE_BINARY_DIR}/wineprefix")
