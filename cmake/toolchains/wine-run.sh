#!/bin/sh
# wine-run.sh <wine64> <prefix> <program> [arguments...]
#
# Runs a Windows program under wine with a prefix of its own and wine's diagnostics off,
# passing the program's exit status on. The first start creates the prefix, which takes
# a few seconds; a lock makes concurrent first starts wait for one creation.
wine=$1
prefix=$2
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    flock "$prefix.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || "$1" wineboot --init >/dev/null 2>&1' \
        wine-run "$wine"
fi
exec "$wine" "$@"
