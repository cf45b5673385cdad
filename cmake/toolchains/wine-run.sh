#!/bin/sh
# SPDX-License-Identifier: MIT
# wine-run.sh <wine64> <wineserver> <prefix> <program> [arguments...]
#
# Runs a Windows program under wine with a prefix of its own and wine's diagnostics off,
# passing the program's exit status on.
#
# One wine server serves the whole test run. Debian's wineserver script stops the server
# the moment its last program exits, and a test starting in that moment loses its
# connection ("recvmsg: Connection reset by peer"); each start would also boot wine's
# system processes again, which keep the test's output open until they exit. So the
# first start (under a lock, so that concurrent starts wait for it) launches a server
# that stays 30 seconds after the last program, and boots the system processes, creating
# the prefix if needed, with their output away from the test's (flock -o: the server and
# the system processes must not inherit the lock). Later starts find that server running
# and go straight to the program.
wine=$1
server=$2
prefix=$3
shift 3
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64 WINESERVER="$server"
mkdir -p "$prefix"
flock -o "$prefix.lock" sh -c '
    "$WINESERVER" -p30 || exit 0
    if [ -f "$WINEPREFIX/system.reg" ]; then "$1" wineboot; else "$1" wineboot --init; fi
' wine-run "$wine" </dev/null >/dev/null 2>&1
exec "$wine" "$@"
