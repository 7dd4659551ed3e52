#!/usr/bin/env bash
# Sets up a Debian 12 machine for Brainvale and builds it, then plays or tests.
#   ./dev.sh play    install what is missing, build the game and the bank tool only, start the game
#   ./dev.sh test    install what is missing, build everything with warnings as errors, run every test headless
#   ./dev.sh bench   install what is missing, build optimised, run the benchmarks
#   ./dev.sh package [-DNAME=VALUE...]  build the Debian package and a .tar.gz of the install tree into
#                    build/package/packages/ and check the package with lintian; without product data
#                    (-DBRAINVALE_STUDIO_NAME=... and so on, see README) it is a development package
#   ./dev.sh asan    build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test
#   ./dev.sh fuzz    build the fuzz targets with clang's libFuzzer, run each for 60 seconds on its corpus
#   ./dev.sh format        format every C++ file with the repository's .clang-format
#   ./dev.sh format-check  fail when a C++ file is not formatted (CI runs it)
#   ./dev.sh checks  fail when a translation lags behind the sources, a layer rule of docs/ARCHITECTURE.md is
#                    broken, shellcheck warns on a script or clang-tidy finds something (CI runs it)
#   ./dev.sh windows          cross-build the Windows game, tools and tests (mingw-w64; README "Windows")
#   ./dev.sh windows-test     the same, then run every test under Wine
#   ./dev.sh windows-package  the same, then make the ZIP folder and the NSIS installer
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    qcoro-qt6-dev libsqlite3-dev sqlite3
    clang-format-14
    qt6-l10n-tools qt6-tools-dev
)
mode="${1:-play}"
# The install-tree tests validate the desktop entry and the metainfo and render the manual pages; the package
# is checked by lintian.
case "$mode" in
    test | asan) packages+=(appstream desktop-file-utils groff-base) ;;
    # The start-up benchmark maps a real window on a virtual X display.
    bench) packages+=(xvfb xauth) ;;
    package) packages+=(appstream desktop-file-utils dpkg-dev file lintian) ;;
    checks) packages+=(shellcheck clang-tidy-14) ;;
    # The fuzz targets need clang and its runtime; nothing else does.
    fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
esac

windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    wine64 tcl nsis icoutils dpkg-dev xz-utils
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

# The Windows dependencies are built once into a cache folder outside the repository.
windows_build() {
    scripts/windows/deps.sh
    export BRAINVALE_WIN_PREFIX
    BRAINVALE_WIN_PREFIX="$(scripts/windows/deps.sh --print-dir)/prefix"
    cmake --preset windows
    cmake --build --preset windows
}

case "$mode" in
    windows*) packages+=("${windows_packages[@]}") ;;
esac
install_missing
case "$mode" in
    play)
        cmake --preset dev
        cmake --build --preset dev --target brainvale bank_builder
        exec ./build/dev/src/brainvale
        ;;
    test)
        cmake --preset ci
        cmake --build --preset ci
        QT_QPA_PLATFORM=offscreen ctest --preset ci
        ;;
    bench)
        cmake --preset release -DBRAINVALE_DEVELOPMENT_BUILD=ON
        cmake --build --preset release --target db_bench ui_block_bench quiz_bench startup_bench
        bench/run_all.sh build/release
        ;;
    package)
        shift
        # Later -D settings win, so -DBRAINVALE_DEVELOPMENT_BUILD=OFF with real product data makes a release.
        cmake --preset package -DBRAINVALE_DEVELOPMENT_BUILD=ON "$@"
        cmake --build --preset package
        rm -rf build/package/packages
        (cd build/package && cpack)
        for deb in build/package/packages/*.deb; do
            dpkg-deb --info "$deb"
            dpkg-deb --contents "$deb"
            # Errors fail the build; warnings are shown.
            lintian --fail-on error --info "$deb"
        done
        ls -l build/package/packages
        ;;
    asan)
        cmake --preset asan
        cmake --build --preset asan
        ctest --preset asan
        ;;
    fuzz)
        cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14
        cmake --build build/fuzz
        mkdir -p build/fuzz/artifacts
        for target in preferences_content bank_source; do
            # A working copy of the corpus: what the run finds stays out of the repository.
            mkdir -p "build/fuzz/corpus-$target"
            cp fuzz/corpus/"$target"/* "build/fuzz/corpus-$target/"
            "build/fuzz/fuzz_$target" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=4096 \
                -artifact_prefix=build/fuzz/artifacts/ "build/fuzz/corpus-$target"
        done
        ;;
    format | format-check)
        mapfile -t sources < <(git ls-files '*.cpp' '*.h')
        if [ "$mode" = format ]; then
            clang-format-14 -i "${sources[@]}"
        else
            clang-format-14 --dry-run -Werror "${sources[@]}"
        fi
        ;;
    checks)
        cmake --preset ci
        cmake --build --preset ci
        cmake --build --preset ci --target check_translations
        scripts/checks/layers.sh
        mapfile -t scripts < <(git ls-files '*.sh' dev.sh .ci/run)
        shellcheck "${scripts[@]}"
        scripts/checks/clang-tidy.sh build/ci
        ;;
    windows)
        windows_build
        ;;
    windows-test)
        windows_build
        ctest --preset windows
        ;;
    windows-package)
        windows_build
        (cd build/windows && cpack -G ZIP && cpack -G NSIS)
        ;;
    *)
        echo "usage: $0 [play|test|bench|package|asan|fuzz|format|format-check|checks|windows|windows-test|windows-package]" >&2
        exit 2
        ;;
esac
