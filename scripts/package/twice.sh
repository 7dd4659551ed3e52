#!/usr/bin/env bash
# Builds the Linux packages twice, from two copies of the sources in different folders, under other time zones
# and locales, and fails unless the two give the same bytes (the screenshots aside).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/package/source_date.sh
. scripts/package/source_date.sh
work="$(mktemp -d "${TMPDIR:-/tmp}/brainvale-twice.XXXXXX")"

copy_sources() {
    mkdir -p "$1"
    git ls-files -z --cached --others --exclude-standard | tar --null --files-from=- --create --file=- |
        tar --extract --file=- --directory "$1"
}
copy_sources "$work/one/brainvale"
copy_sources "$work/second/sources"
(cd "$work/one/brainvale" && TZ=UTC LC_ALL=C.UTF-8 scripts/package/linux.sh >"$work/one.log" 2>&1) ||
    { tail -40 "$work/one.log"; exit 1; }
(cd "$work/second/sources" && TZ=Pacific/Kiritimati LC_ALL=C scripts/package/linux.sh >"$work/other.log" 2>&1) ||
    { tail -40 "$work/other.log"; exit 1; }

failed=0
for file in "$work"/one/brainvale/build/package/packages/*.*; do
    name="$(basename "$file")"
    if cmp "$file" "$work/second/sources/build/package/packages/$name"; then
        echo "same bytes: $name"
    else
        failed=1
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "The two builds differ: diffoscope shows where (both are kept in $work)." >&2
    exit 1
fi
rm -rf "$work"
