#!/usr/bin/env bash
# Starts the built game in a virtual X display with a throw-away data folder and saves screenshots,
# for looking at the game as a player would. Needs xvfb and imagemagick.
#   scripts/screenshots.sh [light|dark] [out-dir]
set -euo pipefail
theme="${1:-light}"
out="${2:-shots}"
binary="${BRAINVALE_BINARY:-build/dev/src/brainvale}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/Example Studio/Brainvale"
if [ "$theme" = dark ]; then
    echo '{"brainvale.darkMode": true}' > "$data/Example Studio/Brainvale/preferences.json"
fi
XDG_DATA_HOME="$data" xvfb-run -a -s "-screen 0 1000x760x24" bash -c "
    '$binary' & pid=\$!
    sleep 2
    import -window root '$out/home-$theme.png'
    kill \$pid
"
echo "saved $out/home-$theme.png"
