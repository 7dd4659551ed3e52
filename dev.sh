#!/usr/bin/env bash
# Sets up a Debian 12 machine for Brainvale and builds it, then plays or tests.
#   ./dev.sh play    install what is missing, build the game and the bank tool only, start the game
#   ./dev.sh test    install what is missing, build everything with warnings as errors, run every test headless
#   ./dev.sh bench   install what is missing, build optimised, run the benchmarks
#   ./dev.sh package [-DNAME=VALUE...]  build the Debian package, its -dbgsym package, a .tar.gz of the same
#                    files and the metainfo's screenshots into build/package/packages/, and check the package
#                    with lintian; without product data (-DBRAINVALE_STUDIO_NAME=... and so on, see README) it
#                    is a development package
#   ./dev.sh reproducible  build the Linux packages twice in two folders and fail unless the bytes match (CI)
#   ./dev.sh asan    build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test
#   ./dev.sh fuzz    build the fuzz targets with clang's libFuzzer, run each for 60 seconds on its corpus
#   ./dev.sh format        format every C++ file with the repository's .clang-format
#   ./dev.sh format-check  fail when a C++ file is not formatted (CI runs it)
#   ./dev.sh checks  fail when a translation lags behind the sources, a layer rule of docs/ARCHITECTURE.md is
#                    broken, shellcheck warns on a script or clang-tidy finds something (CI runs it)
#   ./dev.sh windows          cross-build the Windows game, tools and tests (mingw-w64; README "Windows")
#   ./dev.sh windows-test     the same, then run every test under Wine
#   ./dev.sh windows-package [-DNAME=VALUE...]  build the game alone for Windows, make the ZIP and the NSIS
#                    installer into build/windows-package/ and start the ZIP under Wine (check-zip.sh)
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-play}"
# What a build of the game needs; each command adds only what it needs besides, and format needs no build.
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-svg-dev qt6-l10n-tools qt6-tools-dev
    qcoro-qt6-dev libsqlite3-dev
)
case "$mode" in
    # The install-tree tests validate the desktop entry and the metainfo and render the manual pages.
    test | asan) packages+=(appstream desktop-file-utils groff-base) ;;
    # The start-up benchmark maps a real window on a virtual X display.
    bench) packages+=(xvfb xauth) ;;
    # dpkg-buildflags and dpkg-deb make the package, lintian checks it.
    package | reproducible) packages+=(dpkg-dev file lintian) ;;
    format | format-check) packages=(clang-format-14 git) ;;
    checks) packages+=(shellcheck clang-tidy-14 git) ;;
    # The fuzz targets need clang and its runtime; nothing else does.
    fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
esac

windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    wine64 tcl nsis icoutils dpkg-dev xz-utils
)

# apt's Recommends come only with Wine, which loads most of its libraries (X, sound, fonts) at run time and lists
# them as Recommends.
recommends_flag=--no-install-recommends
# shellcheck source=scripts/setup/install_missing.sh
. scripts/setup/install_missing.sh

# The Windows dependencies are built once into a cache folder outside the repository. windows_build PRESET
# [-DNAME=VALUE...] builds with them.
windows_build() {
    local preset=$1
    shift
    scripts/windows/deps.sh
    export BRAINVALE_WIN_PREFIX
    BRAINVALE_WIN_PREFIX="$(scripts/windows/deps.sh --print-dir)/prefix"
    cmake --preset "$preset" "$@"
    cmake --build --preset "$preset"
}

case "$mode" in
    windows*)
        packages+=("${windows_packages[@]}")
        recommends_flag=""
        ;;
esac
# The ZIP is started under Wine in a virtual X display once it is made (scripts/windows/check-zip.sh).
[ "$mode" = windows-package ] && packages+=(xvfb xauth unzip)
install_missing "$mode" "$recommends_flag" "${packages[@]}"
case "$mode" in
    play)
        cmake --preset dev
        # With the manual pages and the menu entry, so that `cmake --install build/dev` works after it.
        cmake --build --preset dev --target brainvale bank_builder brainvale_linux_files
        exec ./build/dev/src/brainvale
        ;;
    test)
        cmake --preset ci
        cmake --build --preset ci
        QT_QPA_PLATFORM=offscreen ctest --preset ci
        ;;
    bench)
        cmake --preset release -DBRAINVALE_DEVELOPMENT_BUILD=ON
        cmake --build --preset release --target db_bench first_listing_bench first_paint_bench ui_block_bench quiz_bench startup_bench
        bench/run_all.sh build/release
        ;;
    package)
        shift
        scripts/package/linux.sh "$@"
        ;;
    reproducible)
        scripts/package/twice.sh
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
        scripts/checks/doc_names.sh
        mapfile -t scripts < <(git ls-files '*.sh' dev.sh .ci/run)
        shellcheck "${scripts[@]}"
        scripts/checks/clang-tidy.sh build/ci
        ;;
    windows)
        windows_build windows
        ;;
    windows-test)
        windows_build windows
        ctest --preset windows
        ;;
    windows-package)
        shift
        # shellcheck source=scripts/package/source_date.sh
        . scripts/package/source_date.sh
        fresh_for_source_date build/windows-package
        # shellcheck source=scripts/package/product_data.sh
        . scripts/package/product_data.sh
        # The same product data settings as ./dev.sh package, this run's own; later -D settings win.
        windows_build windows-package "${forget_product_data[@]}" -DBRAINVALE_DEVELOPMENT_BUILD=ON "$@"
        # A ZIP's file times are local times: packed in UTC, the ZIP is the same wherever it is made.
        (cd build/windows-package && TZ=UTC cpack -G ZIP && TZ=UTC cpack -G NSIS)
        scripts/windows/check-zip.sh build/windows-package/*-win64.zip
        ;;
    *)
        echo "usage: $0 [play|test|bench|package|reproducible|asan|fuzz|format|format-check|checks|windows|windows-test|windows-package]" >&2
        exit 2
        ;;
esac
