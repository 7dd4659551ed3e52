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
