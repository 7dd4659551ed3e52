# shellcheck shell=bash
# Sourced by the packaging scripts: every time stamp of a package is SOURCE_DATE_EPOCH, which is the time of
# the commit built (outside a git checkout the release day), unless the caller set it already.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null || true)"
    if [ -z "$SOURCE_DATE_EPOCH" ]; then
        release_day="$(sed -n 's/^set(BRAINVALE_RELEASE_DATE "\(.*\)")$/\1/p' cmake/ProductInfo.cmake)"
        SOURCE_DATE_EPOCH="$(date -u -d "$release_day 12:00:00" +%s)"
    fi
fi
export SOURCE_DATE_EPOCH

# Every resource compiled into the program carries SOURCE_DATE_EPOCH as its time, and a build folder keeps
# what it compiled before: a package build folder made for another time is started afresh.
# Usage: fresh_for_source_date BUILD_FOLDER
fresh_for_source_date() {
    local folder=$1 mark="$1/.source-date-epoch"
    if [ -d "$folder" ] && [ "$(cat "$mark" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
        echo "Building $folder afresh for SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
        rm -rf "$folder"
    fi
    mkdir -p "$folder"
    echo "$SOURCE_DATE_EPOCH" >"$mark"
}
