#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) on every source of the game and its tools that the build at
# $1 compiles. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
[ -f "$build/compile_commands.json" ] || {
    echo "No $build/compile_commands.json: configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON first" >&2
    exit 2
}
# clang does not know GCC's -fcoroutines; C++20 gives it coroutines anyway.
database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
sed 's/ -fcoroutines / /g' "$build/compile_commands.json" >"$database/compile_commands.json"
# Quiet when clean; a finding shows with its file and line.
if ! output=$(run-clang-tidy-14 -quiet -p "$database" -j "$(nproc)" "$PWD/(src|tools)/.*\.cpp$" 2>&1); then
    grep -v -e '^clang-tidy-14 ' -e 'warnings generated\.$' -e '^Suppressed ' -e '^Use -header-filter' <<<"$output"
    exit 1
fi
echo "clang-tidy: no findings"
