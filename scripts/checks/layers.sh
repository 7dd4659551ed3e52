#!/usr/bin/env bash
# Checks the layer rules of docs/ARCHITECTURE.md on the sources: which folder may include what.
set -euo pipefail
cd "$(dirname "$0")/../.."

failed=0
# forbid <description> <extended regex of an include line> <files...>
forbid() {
    local description=$1 pattern=$2
    shift 2
    local found
    found=$(grep -nHE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)[>\"]" "$@" || true)
    if [ -n "$found" ]; then
        echo "Layer rule broken: $description"
        echo "$found"
        failed=1
    fi
}
files() { git ls-files "$@"; }

widgets='Q(Widget|Application|Dialog|Label|LineEdit|PushButton|AbstractButton|Layout|[HV]BoxLayout|StackedLayout|MainWindow|MessageBox|ScrollArea|ListView|PlainTextEdit|Style[A-Za-z]*|Painter|Font|Palette|Icon|Pixmap|Image|Screen|Window|Accessible[A-Za-z]*|Shortcut|KeyEvent|MouseEvent|ToolTip|Gui[A-Za-z]*)|Qt(Widgets|Gui)/.*'
above_platform='ui/.*|screens/.*|preferences/.*|play/.*|db_helper\.h|my_app\.h|start_up\.h|storage_notice\.h|window_geometry\.h'

mapfile -t platform < <(files 'src/platform/*.cpp' 'src/platform/*.h')
forbid "src/platform/ includes no widget header and nothing above it" "$widgets|$above_platform" "${platform[@]}"

mapfile -t play < <(files 'src/play/*.cpp' 'src/play/*.h')
forbid "src/play/ includes nothing but Qt Core and itself" "$widgets|platform/.*|ui/.*|screens/.*|preferences/.*|db_helper\.h" "${play[@]}"

mapfile -t data < <(files 'src/preferences/*.cpp' 'src/preferences/*.h' src/db_helper.cpp src/db_helper.h)
forbid "src/preferences/ and db_helper include no widgets, nor ui/ or screens/" "$widgets|ui/.*|screens/.*" "${data[@]}"

mapfile -t ui < <(files 'src/ui/*.cpp' 'src/ui/*.h')
forbid "src/ui/ includes nothing from screens/, preferences/, play/ or db_helper" \
    "screens/.*|preferences/.*|play/.*|db_helper\.h|platform/sqlite/.*" "${ui[@]}"

mapfile -t outside_sqlite < <(files 'src/*.cpp' 'src/*.h' ':!src/platform/sqlite/*' ':!src/platform/sqlite/**')
mapfile -t sqlite_headers < <(files 'src/platform/sqlite/*.h')
forbid "<sqlite3.h> appears only in src/platform/sqlite/*.cpp" 'sqlite3\.h' "${outside_sqlite[@]}" "${sqlite_headers[@]}"
forbid "a _p.h header of the SQLite layer stays inside it" 'platform/sqlite/.*_p\.h' "${outside_sqlite[@]}"

mapfile -t screens < <(files 'src/screens/*.cpp' 'src/screens/*.h')
forbid "a screen touches no SQL and no file: it asks DbHelper or PreferencesStore" \
    'platform/sqlite/(connection_registry|edition_upgrade|working_copy)\.h|platform/file_system\.h|preferences/preferences_file\.h|QFile|QSaveFile|QDir' \
    "${screens[@]}"

mapfile -t not_platform < <(files 'src/*.cpp' 'src/*.h' 'tools/*.cpp' ':!src/platform/*' ':!src/platform/**')
forbid "Win32 headers stay in src/platform/" 'windows\.h|shlobj\.h|io\.h|winbase\.h' "${not_platform[@]}"

exit $failed
