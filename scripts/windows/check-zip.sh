#!/usr/bin/env bash
# Checks that the portable ZIP runs on its own: unpacks it into an empty folder, starts the game there under
# Wine on a fresh Wine prefix with nothing else on the DLL path, in a virtual X display, and shows where every
# DLL came from. Fails when a DLL that is not Windows' own loads from anywhere but the unpacked folder, or when
# the game did not make its data folder.
#   scripts/windows/check-zip.sh build/windows-package/Brainvale-1.0.0-win64.zip
set -euo pipefail
zip="$(realpath "${1:?usage: $0 PACKAGE.zip}")"
for tool in unzip xvfb-run xauth /usr/lib/wine/wine64; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0 needs $tool (Debian packages unzip, xvfb, xauth, wine64; ./dev.sh windows-package installs them)" >&2
        exit 1
    fi
done
work="$(mktemp -d)"
trap 'WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/unpacked" "$work/prefix" "$work/tmp"
# What xvfb-run and Wine keep in the temporary folder goes with the work folder.
export TMPDIR="$work/tmp"
(cd "$work/unpacked" && unzip -q "$zip")
exe="$(find "$work/unpacked" -name brainvale.exe | head -n1)"
folder="$(dirname "$exe")"
echo "Unpacked into $folder:"
(cd "$folder" && find . -type f | sort | sed 's/^/  /')

export WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH=""
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w
# The game runs until it is stopped; 25 seconds are enough to start, draw and write its data folder.
(cd "$folder" && WINEDEBUG=+loaddll timeout 25 xvfb-run -a -s '-screen 0 1280x800x24' \
    /usr/lib/wine/wine64 ./brainvale.exe >"$work/loaddll.log" 2>&1) || true

echo "DLLs that are not Wine's own:"
grep -a 'Loaded' "$work/loaddll.log" | grep -a ': native' | sed 's/.*Loaded L"\([^"]*\)".*/  \1/' | sort -u
win_folder="Z:${folder//\//\\\\}"
strays="$(grep -a 'Loaded' "$work/loaddll.log" | grep -a ': native' | grep -aiv -F "$win_folder" || true)"
if [ -n "$strays" ]; then
    echo "DLLs from outside the package folder:" >&2
    echo "$strays" >&2
    exit 1
fi
roaming="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -path '*AppData/Roaming' | head -n1)"
echo "The Wine prefix's roaming folder after the run:"
(cd "$roaming" && find . -mindepth 1 | sort | sed 's/^/  /')
if [ -z "$(find "$roaming" -mindepth 2 -maxdepth 2 -type d -name "${BRAINVALE_PRODUCT_NAME:-Brainvale}")" ]; then
    echo "The game made no data folder in $roaming" >&2
    tail -20 "$work/loaddll.log" >&2
    exit 1
fi
echo "The package runs on its own."
