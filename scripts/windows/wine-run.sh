#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine, as CMake's CROSSCOMPILING_EMULATOR
# (the seed bank step, ctest) and by hand:
#   scripts/windows/wine-run.sh [--deps PREFIX] PROGRAM.exe [ARGS...]
#
# PREFIX (default: $BRAINVALE_WIN_PREFIX) is the dependency prefix that scripts/windows/deps.sh
# built; its bin/ holds the Qt DLLs, and the MinGW runtime DLLs come from the cross compiler. The
# Wine prefix is our own, beside the dependency prefix, unless WINEPREFIX is set.
set -euo pipefail
wine=/usr/lib/wine/wine64
if [ "${1:-}" = "--deps" ]; then
    BRAINVALE_WIN_PREFIX=$2
    shift 2
fi
deps="${BRAINVALE_WIN_PREFIX:?the Windows dependency prefix is not named (--deps or BRAINVALE_WIN_PREFIX)}"
if [ ! -d "$deps/bin" ]; then
    echo "$deps holds no Windows Qt: run ./dev.sh windows first" >&2
    exit 1
fi
deps="$(realpath "$deps")"

dll_dirs=("$deps/bin")
for d in /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib; do
    [ -d "$d" ] && dll_dirs+=("$d")
done
# WINEPATH takes Windows paths; Wine maps the Unix root to drive Z:.
winepath=""
for d in "${dll_dirs[@]}"; do
    winepath+="${winepath:+;}Z:${d//\//\\}"
done
export WINEPATH="$winepath${WINEPATH:+;$WINEPATH}"

# Wine keeps no QT_* variable from a program's environment, but passes WINEQT_FOO on as QT_FOO.
while IFS='=' read -r name _; do
    case "$name" in
        QT_*) export "WINE$name=${!name}" ;;
    esac
done < <(env)
# QtTest writes through OutputDebugString when no console is attached, as under ctest.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEPREFIX="${WINEPREFIX:-$(dirname "$deps")/wineprefix}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

if [ ! -e "$WINEPREFIX/system.reg" ]; then
    # Two programs setting up one prefix at once (ctest -j) would spoil it: one does, under a lock.
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        [ -e "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1 || true
        /usr/lib/wine/wineserver -w || true
    ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$@"
