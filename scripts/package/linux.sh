#!/usr/bin/env bash
# Builds the Linux packages into build/package/packages/ and checks them: the Debian package, its debug symbols
# (-dbgsym), a .tar.gz of the same files, and the metainfo's screenshots to publish. Two builds of one commit
# give the same bytes. Arguments are -D settings for the configure step (the product data, see README).
#   scripts/package/linux.sh [-DNAME=VALUE...]
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/package/source_date.sh
. scripts/package/source_date.sh
# shellcheck source=scripts/package/product_data.sh
. scripts/package/product_data.sh
# The files' permissions come from the install rules, not from whoever builds.
umask 022

build=build/package
out=$build/packages
fresh_for_source_date "$build"
# Later -D settings win, so -DBRAINVALE_DEVELOPMENT_BUILD=OFF with real product data makes a release.
cmake --preset package "${forget_product_data[@]}" -DBRAINVALE_DEVELOPMENT_BUILD=ON "$@"
cmake --build --preset package
rm -rf "$out" "$build/_CPack_Packages"
(cd "$build" && cpack -G DEB)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Packed again by dpkg-deb, as Debian's own packages are: control.tar.xz, every file owned by root, names in
# order, no time after SOURCE_DATE_EPOCH.
# The programs lose the compiler's .comment note, as dh_strip does, and the md5sums are written anew (cpack
# names the -dbgsym package's files by their paths in the build folder).
for package in "$out"/*.deb "$out"/*.ddeb; do
    rm -rf "$work/tree"
    dpkg-deb --raw-extract "$package" "$work/tree"
    if [ "${package%.deb}" != "$package" ]; then
        for program in "$work"/tree/usr/games/*; do
            objcopy --remove-section=.comment "$program"
        done
    else
        # As Debian's own debug packages do: the copyright and the changelog are the package's (the debug
        # package depends on that very version, and holds no other file than symbols), and the symbol files are
        # data, not programs.
        mkdir -p "$work/tree/usr/share/doc"
        ln -s brainvale "$work/tree/usr/share/doc/brainvale-dbgsym"
        find "$work/tree/usr/lib/debug" -type f -exec chmod 0644 {} +
    fi
    (cd "$work/tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
    dpkg-deb --root-owner-group -Zxz --build "$work/tree" "$package" >/dev/null
done
deb="$(ls "$out"/brainvale_*.deb)"

# The archive: the package's files below one folder, and a note of what they need from the system.
version="$(dpkg-deb --field "$deb" Version)"
name="brainvale-$version-linux-$(uname -m)"
dpkg-deb --extract "$deb" "$work/$name"
needed="$(dpkg-deb --field "$deb" Depends | sed -e 's/([^)]*)//g' -e 's/|[^,]*//g' -e 's/[ ,]\+/ /g' -e 's/ $//')"
cat >"$work/$name/README.txt" <<TEXT
Brainvale $version for Linux ($(uname -m))

Unpack this folder anywhere and start the game with usr/games/brainvale. The bank tool for making a
question bank of your own is usr/games/brainvale-bank-builder; the manual pages are in usr/share/man.

The programs use the system's libraries: Qt 6.4, QCoro and SQLite, which this archive does not hold.
On Debian 12 install them with

    sudo apt install --no-install-recommends $needed

and on another system the same libraries from its own packages. The Debian package of the same
version installs the game with everything it needs, and a menu entry.
TEXT
chmod 0644 "$work/$name/README.txt"
tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --clamp-mtime --directory "$work" "$name" | gzip -9n >"$out/$name.tar.gz"

mkdir -p "$out/screenshots"
cp "$build"/screenshots/*.png "$out/screenshots/"

dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
# Every package made is checked; errors and warnings fail the build, and the pedantic and informational tags
# are shown.
lintian --fail-on error,warning --pedantic --info "$out"/*.deb "$out"/*.ddeb
ls -l "$out" "$out/screenshots"
