# The texts every Windows package carries beside the program: LICENSE.txt (the game's licence, which the
# installer's licence page shows) and THIRD-PARTY-NOTICES.txt (what the package ships of others, under which
# licence, where its source is, and the licence texts). Written at configure time from the sources that
# scripts/windows/deps.sh built the libraries from and from the cross compiler's own copyright files.
set(brainvale_notices_dir ${PROJECT_BINARY_DIR}/notices)
get_filename_component(brainvale_deps_sources "${BRAINVALE_WIN_PREFIX}/../src" ABSOLUTE)

function(brainvale_notice_part variable path)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "The Windows packages' notices need ${path}; scripts/windows/deps.sh leaves it there")
    endif()
    file(READ "${path}" text)
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(brainvale_debian_version variable changelog)
    file(STRINGS "${changelog}" first LIMIT_COUNT 1)
    string(REGEX MATCH "\\(([^)]+)\\)" ignored "${first}")
    set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

string(SUBSTRING "${BRAINVALE_RELEASE_DATE}" 0 4 brainvale_year)
# One line a paragraph: the installer's licence page wraps the text to its box.
file(WRITE ${brainvale_notices_dir}/LICENSE.txt
"${BRAINVALE_PRODUCT_NAME} ${PROJECT_VERSION}, copyright ${brainvale_year} ${BRAINVALE_STUDIO_NAME}.

${BRAINVALE_LICENSE_WORDS}

Qt: ${BRAINVALE_PRODUCT_NAME} uses the Qt libraries of The Qt Company Ltd. and others, version ${Qt6Core_VERSION}, \
which come with the game as separate libraries (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, Qt6Network.dll, Qt6Svg.dll and \
platforms\\qwindows.dll) under the GNU Lesser General Public License version 3. You may replace them with your own \
build of a compatible Qt ${Qt6Core_VERSION}, and you may have the source they were built from, with every change \
made to it: THIRD-PARTY-NOTICES.txt, in the game's folder, says where, and holds the licence's full text.

${BRAINVALE_PRODUCT_NAME} also comes with other free software (QCoro, SQLite, the GCC and MinGW-w64 runtime), each \
part under its own licence, which this licence does not change: THIRD-PARTY-NOTICES.txt names each part, its licence \
and where its source is.
")

# What each library was built from, and every change made to it, as scripts/windows/deps.sh recorded them.
brainvale_notice_part(qt_origin "${brainvale_deps_sources}/qtbase/.brainvale-origin")
brainvale_notice_part(qt_changes "${brainvale_deps_sources}/qtbase/.brainvale-changes")
brainvale_notice_part(qtsvg_origin "${brainvale_deps_sources}/qtsvg/.brainvale-origin")
brainvale_notice_part(qcoro_origin "${brainvale_deps_sources}/qcoro/.brainvale-origin")
brainvale_notice_part(sqlite_origin "${brainvale_deps_sources}/sqlite/.brainvale-origin")
string(STRIP "${qt_origin}" qt_origin)
string(STRIP "${qtsvg_origin}" qtsvg_origin)
string(STRIP "${qcoro_origin}" qcoro_origin)
string(STRIP "${sqlite_origin}" sqlite_origin)
brainvale_notice_part(qt_wintab "${brainvale_deps_sources}/qtbase/src/3rdparty/wintab/wintab.h")
brainvale_notice_part(qt_copyright "${brainvale_deps_sources}/qtbase/debian/copyright")
brainvale_debian_version(qt_debian "${brainvale_deps_sources}/qtbase/debian/changelog")
brainvale_debian_version(sqlite_debian "${brainvale_deps_sources}/sqlite/debian/changelog")
brainvale_notice_part(qcoro_license "${brainvale_deps_sources}/qcoro/LICENSE")
brainvale_notice_part(gcc_copyright "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright")
brainvale_notice_part(mingw_copyright "/usr/share/doc/mingw-w64-x86-64-dev/copyright")
brainvale_notice_part(lgpl3 "/usr/share/common-licenses/LGPL-3")
brainvale_notice_part(gpl3 "/usr/share/common-licenses/GPL-3")
brainvale_notice_part(lgpl21 "/usr/share/common-licenses/LGPL-2.1")
set(rule "================================================================================")
file(WRITE ${brainvale_notices_dir}/THIRD-PARTY-NOTICES.txt
"Third-party software in ${BRAINVALE_PRODUCT_NAME} ${PROJECT_VERSION} for Windows

${BRAINVALE_PRODUCT_NAME} ships the following free software. Each part keeps its own licence.

1. Qt ${Qt6Core_VERSION} (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, Qt6Network.dll, Qt6Svg.dll and
   platforms/qwindows.dll), by The Qt Company Ltd. and others, under the GNU Lesser General Public
   License version 3 (text in section A below), with the parts Qt includes from others under the licences
   that Debian's copyright file for Qt lists (section B). The game uses Qt through its DLLs only: you may
   replace them with your own build of a compatible Qt ${Qt6Core_VERSION}.
   What the DLLs were built from:
   - Qt's base (qtbase): ${qt_origin}
   - Qt SVG (qtsvg): ${qtsvg_origin}
   Debian's sources: https://sources.debian.org/src/qt6-base/ (or `apt-get source qt6-base` on Debian 12); Qt's
   own: https://download.qt.io/archive/qt/. Every change made to them for this build (section D holds the
   changed files whole):
${qt_changes}
2. QCoro 0.8.0, by Daniel Vrátil and others, linked into the program, under the MIT licence. Built, without
   changes, from ${qcoro_origin}:

${qcoro_license}
3. SQLite ${sqlite_debian}, linked into the program: its authors have dedicated it to the public domain.
   https://www.sqlite.org/copyright.html. Built, without changes, from ${sqlite_origin}.

4. The GCC runtime (libgcc_s_seh-1.dll, libstdc++-6.dll, libssp-0.dll), under the GNU General Public License version 3
   with the GCC Runtime Library Exception, and the MinGW-w64 runtime (libwinpthread-1.dll and the start-up
   code linked into the program), under the licences below (section C), as Debian's cross compiler
   packages name them. Source: `apt-get source gcc-mingw-w64 mingw-w64` on Debian 12, or
   https://sources.debian.org/src/gcc-mingw-w64/ and https://sources.debian.org/src/mingw-w64/.

${rule}
A. GNU Lesser General Public License version 3
${rule}

${lgpl3}
${rule}
   GNU General Public License version 3 (which the LGPL above builds on)
${rule}

${gpl3}
${rule}
   GNU Lesser General Public License version 2.1 (the licence of Wine's two Wintab headers, section 1)
${rule}

${lgpl21}
${rule}
B. Qt's copyright file (Debian's qt6-base ${qt_debian})
${rule}

${qt_copyright}
${rule}
C. The GCC and MinGW-w64 runtime's copyright files (Debian)
${rule}

${gcc_copyright}

${mingw_copyright}
${rule}
D. The files added to Qt's base for this build
${rule}

${qt_wintab}")
