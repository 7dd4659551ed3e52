#!/usr/bin/env bash
# Cross-builds what the Windows game links against (Qt 6 base + svg, QCoro, SQLite) for
# x86_64-w64-mingw32 into one prefix in a cache folder outside the repository, once.
#
#   scripts/windows/deps.sh [--print-dir]
#
# The cache folder is named after the versions and the Qt feature set, so a change builds a new
# one. Every finished step leaves a stamp, so a run that was stopped goes on where it stopped.
# Sources come from Debian (`apt-get source`, with a deb-src list of our own); a package the
# archive does not serve is taken from BRAINVALE_WIN_SOURCES (upstream tarballs checked against
# the SHA256SUMS file in that folder).
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"

qt_version=6.4.2
qcoro_version=0.8.0
sqlite_version=3.40.1
# Kept in the folder name: a change here must rebuild Qt.
qt_features=network-nossl
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/brainvale-win"
cache="$cache_root/qt-$qt_version-qcoro-$qcoro_version-sqlite-$sqlite_version-$qt_features"
sources_dir="${BRAINVALE_WIN_SOURCES:-$repo/../shared/windows-sources}"
jobs="${BRAINVALE_WIN_JOBS:-2}"

if [ "${1:-}" = "--print-dir" ]; then
    echo "$cache"
    exit 0
fi

prefix="$cache/prefix"
stamps="$cache/stamps"
mkdir -p "$cache/downloads" "$cache/src" "$cache/build" "$stamps"

log() { printf '[%(%H:%M:%S)T] %s\n' -1 "$*"; }
done_already() { [ -e "$stamps/$1" ]; }
mark_done() { touch "$stamps/$1"; }
# The dependencies are built at the lowest priority: the machine is shared.
build() { nice -n 19 "$@"; }

# --- Sources -------------------------------------------------------------------------------
deb_lists="$cache/apt"
apt_opts=(-o "Dir::Etc::sourcelist=$deb_lists/sources.list" -o Dir::Etc::sourceparts=/nonexistent
    -o "Dir::State::Lists=$deb_lists/lists" -o "Dir::Cache=$deb_lists/cache"
    -o Debug::NoLocking=1)

# A deb-src list with the same archive, suite and keyring as the system's own deb list.
write_deb_src_list() {
    mkdir -p "$deb_lists/lists/partial" "$deb_lists/cache/archives/partial"
    : >"$deb_lists/sources.list"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -r "$f" ] || continue
        # deb822: turn each "Types: deb" stanza into one-line deb-src entries.
        awk '
            /^Types:/ { types = $0 } /^URIs:/ { uri = $2 } /^Suites:/ { $1 = ""; suites = $0 }
            /^Components:/ { $1 = ""; comps = $0 } /^Signed-By:/ { key = $2 }
            /^$/ { flush() } END { flush() }
            function flush(  n, s, i) {
                if (types ~ /deb/ && uri != "") {
                    n = split(suites, s, " ")
                    for (i = 1; i <= n; i++)
                        printf "deb-src [signed-by=%s] %s %s%s\n", key, uri, s[i], comps
                }
                types = uri = suites = comps = key = ""
            }' "$f" >>"$deb_lists/sources.list"
    done
    if [ -r /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >>"$deb_lists/sources.list"
    fi
}

# apt_source PACKAGE: downloads Debian's source package into downloads/PACKAGE; fails when the
# archive does not have all of it.
apt_source() {
    local pkg=$1 dir="$cache/downloads/$1"
    [ -s "$deb_lists/sources.list" ] || write_deb_src_list
    if ! done_already apt-update; then
        # A list that fails to update leaves the others usable: the download below decides.
        apt-get "${apt_opts[@]}" update >"$cache/apt-update.log" 2>&1 || true
        mark_done apt-update
    fi
    rm -rf "$dir.partial" && mkdir -p "$dir.partial"
    (cd "$dir.partial" && apt-get "${apt_opts[@]}" source --download-only "$pkg") \
        >"$cache/apt-source-$pkg.log" 2>&1 || return 1
    rm -rf "$dir" && mv "$dir.partial" "$dir"
}

# from_tarball NAME VERSION DEST: unpacks NAME-VERSION.tar.* from the sources folder after
# checking it against the folder's SHA256SUMS.
from_tarball() {
    local name=$1 version=$2 dest=$3 tarball
    tarball=$(find "$sources_dir" -maxdepth 1 -name "$name-$version.tar.*" -print 2>/dev/null | sort | head -n1 || true)
    if [ -z "$tarball" ]; then
        echo "No $name $version source: apt-get source failed and $sources_dir has no $name-$version.tar.*" >&2
        return 1
    fi
    local file expected
    file=$(basename "$tarball")
    expected=$(awk -v f="$file" '$2 == f || $2 == "*" f { print $1 }' "$sources_dir/SHA256SUMS" 2>/dev/null)
    if [ -z "$expected" ]; then
        echo "$file is not listed in $sources_dir/SHA256SUMS" >&2
        return 1
    fi
    if [ "$(sha256sum "$tarball" | cut -d' ' -f1)" != "$expected" ]; then
        echo "$file does not match its SHA256SUMS entry" >&2
        return 1
    fi
    log "Unpacking $file (checksum matches)"
    rm -rf "$dest" "$dest.partial" && mkdir -p "$dest.partial"
    tar -xf "$tarball" -C "$dest.partial" --strip-components=1
    mv "$dest.partial" "$dest"
}

# get_source DEBIAN_PACKAGE NAME VERSION: leaves the source tree in src/NAME.
get_source() {
    local pkg=$1 name=$2 version=$3 dest="$cache/src/$2"
    done_already "source-$name" && return 0
    log "Getting the $name source"
    if apt_source "$pkg"; then
        local dsc
        dsc=$(find "$cache/downloads/$pkg" -maxdepth 1 -name '*.dsc' -print | sort | head -n1)
        case "$(basename "$dsc")" in
            *_"$version"*) ;;
            *) echo "Debian serves $(basename "$dsc"), not $name $version" >&2; return 1 ;;
        esac
        rm -rf "$dest"
        # Debian's own patches (security fixes among them) are applied.
        dpkg-source --no-check -x "$dsc" "$dest" >"$cache/dpkg-source-$name.log" 2>&1
    else
        log "apt-get source $pkg did not work (see $cache/apt-source-$pkg.log); using $sources_dir"
        from_tarball "$name" "$version" "$dest"
    fi
    mark_done "source-$name"
}

# Debian's qtbase leaves out the Wintab headers the Windows platform plugin includes; Wine's
# copies (from its development package) do, behind a small header that supplies the Wine macros
# they use and the API macro Qt expects.
add_wintab_headers() {
    done_already wintab && return 0
    local dir="$cache/src/qtbase/src/3rdparty/wintab"
    if [ -f "$dir/wintab.h" ] && [ -f "$dir/pktdef.h" ]; then
        mark_done wintab
        return 0
    fi
    log "Adding Wine's Wintab headers to qtbase"
    local work="$cache/downloads/libwine-dev"
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get download libwine-dev >/dev/null)
    dpkg-deb -x "$work"/libwine-dev_*.deb "$work/root"
    local wine_wintab wine_pktdef
    wine_wintab=$(find "$work/root" -path '*windows/wintab.h' | head -n1)
    wine_pktdef=$(find "$work/root" -path '*windows/pktdef.h' | head -n1)
    mkdir -p "$dir"
    cp "$wine_wintab" "$dir/wine_wintab.h"
    cp "$wine_pktdef" "$dir/pktdef.h"
    cat >"$dir/wintab.h" <<'HEADER'
#ifndef BRAINVALE_WINTAB_H
#define BRAINVALE_WINTAB_H
#include <windows.h>
#ifndef WINELIB_NAME_AW
#  ifdef UNICODE
#    define WINELIB_NAME_AW(func) func##W
#  else
#    define WINELIB_NAME_AW(func) func##A
#  endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#  define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#include "wine_wintab.h"
#ifndef API
#  define API WINAPI
#endif
#endif
HEADER
    mark_done wintab
}

# record_origins: writes, beside each source tree, what it was built from (.brainvale-origin) and, for qtbase,
# every change made to it (.brainvale-changes); the Windows packages' notices quote them
# (cmake/WindowsNotices.cmake). Written again on every run, so a cache made before they existed gets them.
origin_of() {
    local pkg=$1 name=$2 version=$3 dsc tarball
    dsc=$(find "$cache/downloads/$pkg" -maxdepth 1 -name '*.dsc' -print 2>/dev/null | sort | head -n1 || true)
    if [ -n "$dsc" ] && [ -e "$cache/dpkg-source-$name.log" ]; then
        dsc=$(basename "$dsc" .dsc)
        echo "Debian 12's source package ${dsc%%_*} ${dsc#*_}, unpacked by dpkg-source with Debian's patches" \
            "applied (https://sources.debian.org/src/${dsc%%_*}/${dsc#*_}/)"
        return
    fi
    tarball=$(find "$sources_dir" -maxdepth 1 -name "$name-$version.tar.*" -print 2>/dev/null | sort | head -n1 || true)
    echo "the upstream source tarball $(basename "$tarball") (SHA-256 $(sha256sum "$tarball" | cut -d' ' -f1)), as" \
        "its authors released it"
}
record_origins() {
    origin_of qt6-base qtbase "$qt_version" >"$cache/src/qtbase/.brainvale-origin"
    origin_of qt6-svg qtsvg "$qt_version" >"$cache/src/qtsvg/.brainvale-origin"
    origin_of qcoro qcoro "$qcoro_version" >"$cache/src/qcoro/.brainvale-origin"
    origin_of sqlite3 sqlite "$sqlite_version" >"$cache/src/sqlite/.brainvale-origin"
    local wine_deb wine_version
    wine_deb=$(find "$cache/downloads/libwine-dev" -maxdepth 1 -name 'libwine-dev_*.deb' -print 2>/dev/null | head -n1)
    wine_version=$(basename "$wine_deb" | sed 's/^libwine-dev_\([^_]*\)_.*/\1/')
    cat >"$cache/src/qtbase/.brainvale-changes" <<CHANGES
   - added src/3rdparty/wintab/wine_wintab.h and src/3rdparty/wintab/pktdef.h, which Debian's qtbase
     source leaves out and the Windows platform plugin includes: Wine's include/wintab.h and
     include/pktdef.h as Debian 12's libwine-dev $wine_version installs them, unchanged, under the GNU
     Lesser General Public License version 2.1 or later (Wine's source:
     https://sources.debian.org/src/wine/$wine_version/include/);
   - added src/3rdparty/wintab/wintab.h, a wrapper of ours that gives Wine's header the macros it
     expects and includes it (section D).
   Nothing else was changed.
CHANGES
}

# --- Builds --------------------------------------------------------------------------------
toolchain="$cache/mingw-w64.cmake"
qt_toolchain="$prefix/lib/cmake/Qt6/qt.toolchain.cmake"

build_qtbase() {
    done_already qtbase && return 0
    # The cached Qt names its toolchain file by absolute path; a copy in the cache keeps it
    # working when the repository moves.
    cp "$repo/cmake/mingw-w64.cmake" "$toolchain"
    local bdir="$cache/build/qtbase"
    mkdir -p "$bdir"
    if ! done_already qtbase-configure; then
        log "Configuring qtbase"
        build cmake -S "$cache/src/qtbase" -B "$bdir" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRAINVALE_WIN_PREFIX="$prefix" \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
            -DFEATURE_network=ON -DFEATURE_ssl=OFF -DFEATURE_openssl=OFF -DINPUT_openssl=no \
            -DFEATURE_schannel=OFF \
            -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF \
            -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF -DFEATURE_direct2d1_1=OFF
        mark_done qtbase-configure
    fi
    log "Building qtbase (the long step: 17 to 40 minutes on two cores)"
    build cmake --build "$bdir" -j "$jobs"
    build cmake --install "$bdir"
    mark_done qtbase
}

build_qtsvg() {
    done_already qtsvg && return 0
    log "Building qtsvg"
    local bdir="$cache/build/qtsvg"
    build cmake -S "$cache/src/qtsvg" -B "$bdir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    build cmake --build "$bdir" -j "$jobs"
    build cmake --install "$bdir"
    mark_done qtsvg
}

build_qcoro() {
    done_already qcoro && return 0
    log "Building QCoro"
    local bdir="$cache/build/qcoro"
    build cmake -S "$cache/src/qcoro" -B "$bdir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DUSE_QT_VERSION=6 -DBUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF -DQCORO_WITH_QTDBUS=OFF \
        -DQCORO_WITH_QTNETWORK=ON -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QTQUICK=OFF \
        -DQCORO_WITH_QML=OFF
    build cmake --build "$bdir" -j "$jobs"
    build cmake --install "$bdir"
    mark_done qcoro
}

# The amalgamation is made on the host, then compiled once into a static library: no SQLite DLL
# to ship.
build_sqlite() {
    done_already sqlite && return 0
    log "Building SQLite"
    local bdir="$cache/build/sqlite"
    rm -rf "$bdir" && mkdir -p "$bdir"
    (cd "$bdir" && build "$cache/src/sqlite/configure" --disable-tcl >configure.log 2>&1 &&
        build make sqlite3.c >make.log 2>&1)
    build x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -c "$bdir/sqlite3.c" -o "$bdir/sqlite3.o"
    mkdir -p "$prefix/lib" "$prefix/include"
    rm -f "$prefix/lib/libsqlite3.a"
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$bdir/sqlite3.o"
    cp "$bdir/sqlite3.h" "$bdir/sqlite3ext.h" "$prefix/include/"
    mark_done sqlite
}

start=$(date +%s)
if done_already complete; then
    record_origins
    ln -sfnT "$(basename "$cache")" "$cache_root/current"
    log "Windows dependencies are ready in $prefix"
    exit 0
fi
log "Building the Windows dependencies in $cache"
get_source qt6-base qtbase "$qt_version"
get_source qt6-svg qtsvg "$qt_version"
get_source qcoro qcoro "$qcoro_version"
get_source sqlite3 sqlite "$sqlite_version"
add_wintab_headers
record_origins
build_sqlite
build_qtbase
build_qtsvg
build_qcoro
# The build trees take about a gigabyte and are not needed once installed.
[ -n "${BRAINVALE_WIN_KEEP_BUILD:-}" ] || rm -rf "$cache/build"
mark_done complete
# The toolchain file takes this prefix when no other is named.
ln -sfnT "$(basename "$cache")" "$cache_root/current"
log "Windows dependencies ready in $prefix after $(($(date +%s) - start)) s"
