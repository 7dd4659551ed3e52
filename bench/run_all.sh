#!/usr/bin/env bash
# Runs every benchmark on a bank of 50,000 and one of 1,000,000 generated questions of the same text shape (the
# first listing of a run, in new processes, and the UI-thread probe on 4,000,000 too), and prints each figure
# next to its goal.
# Each benchmark makes its own fresh application-support directory.
#   bench/run_all.sh [BUILD_DIR]    (default build/release; ./dev.sh bench builds it and runs this)
# On a shared machine the runs are pinned to one core (taskset -c 1) when taskset exists, so that the game's
# threads and the raw loops they are compared with share that core alike.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
pin=()
command -v taskset >/dev/null && pin=(taskset -c 1)

echo "Machine load before: $(uptime)"
declare -A figures
# Runs a benchmark, shows its lines and keeps its "RESULT name value" lines as figures[PREFIXname].
collect() {
    local prefix=$1 line name value
    shift
    while IFS= read -r line; do
        if [[ "$line" == RESULT\ * ]]; then
            read -r _ name value <<<"$line"
            figures["$prefix$name"]="$value"
        else
            echo "$line"
        fi
    done < <("$@")
}

echo
echo "=== startup_bench ==="
# The first frame of a real window (its map) needs a display: without one, a virtual X display when there
# is xvfb-run, else the offscreen platform, which maps nothing (its figure then leaves out the window system).
display=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a -s "-screen 0 1280x900x24")
fi
collect "" "${display[@]}" "${pin[@]}" "$build/bench/ui/startup_bench" --summary
for rows in 50000 1000000; do
    echo
    echo "=== db_bench, $rows questions ==="
    collect "$rows." "${pin[@]}" "$build/bench/db_bench" --rows "$rows" --summary
    echo
    echo "=== quiz_bench, $rows questions ==="
    collect "$rows." "${pin[@]}" "$build/bench/ui/quiz_bench" --rows "$rows" --summary
done

# The median of a list of numbers separated by blanks.
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# new_process_pairs NAME ROWS BANK PAIRS GAME... -- RAW...: starts the game's side and the raw loop in turns,
# PAIRS times each, every sample a new process that prints "SAMPLE <step> <ms> <page faults>" lines; prints
# each step's medians and keeps its ratio as figures[ROWS.NAME_STEP]. The bank file is read through before
# each sample, so that both sides find it in the page cache (a shuffle's sort files can push it out).
new_process_pairs() {
    local name=$1 rows=$2 bank=$3 pairs=$4 side step value fault g r
    shift 4
    local game=() raw=() steps=()
    while [ "$1" != "--" ]; do game+=("$1"); shift; done
    shift
    raw=("$@")
    local -A ms=() faults=()
    for ((i = 0; i < pairs; ++i)); do
        for side in game raw; do
            local command=("${raw[@]}")
            [ "$side" = game ] && command=("${game[@]}")
            cat "$bank" >/dev/null
            while read -r _ step value fault; do
                [[ " ${steps[*]} " == *" $step "* ]] || steps+=("$step")
                ms[$side.$step]+=" $value"
                faults[$side.$step]+=" $fault"
            done < <("${command[@]}" | grep '^SAMPLE ')
        done
    done
    for step in "${steps[@]}"; do
        g="$(median "${ms[game.$step]:-}")"
        r="$(median "${ms[raw.$step]:-}")"
        if [ -z "$g" ] || [ -z "$r" ]; then
            echo "$name: no samples of $step" >&2
            return 1
        fi
        echo "$step: game $g ms ($(median "${faults[game.$step]}") page faults)," \
            "raw loop $r ms ($(median "${faults[raw.$step]}") page faults)"
        figures["$rows.${name}_$step"]="$(awk -v g="$g" -v r="$r" 'BEGIN { print g / r }')"
    done
}

# The first listing of a run as a player meets it, each sample a new process on a bank already on disk, against
# the raw loop: first the call to DbHelper::getQuestions() alone (first_listing_bench), then the game itself,
# from "Single Player Mode" to the rows painted and on to "Randomize Questions" and a search, each pressed a
# quick player's pause (0.3 s) after the window or the rows before it were shown (first_paint_bench, on a
# virtual X display when there is no display).
for rows in 50000 1000000 4000000; do
    folder="$(mktemp -d)"
    "$build/bench/first_listing_bench" --make "$folder" "$rows"
    pairs=9
    [ "$rows" -gt 1000000 ] && pairs=5
    echo
    echo "=== first_listing_bench, $rows questions (new process per sample) ==="
    new_process_pairs listing_call "$rows" "$folder/triviaqa3.db" "$pairs" \
        "${pin[@]}" "$build/bench/first_listing_bench" --game "$folder" \
        -- "${pin[@]}" "$build/bench/first_listing_bench" --raw "$folder"
    echo
    echo "=== first_paint_bench, $rows questions (new process per sample) ==="
    new_process_pairs painted "$rows" "$folder/triviaqa3.db" "$pairs" \
        "${display[@]}" "${pin[@]}" "$build/bench/ui/first_paint_bench" --game "$folder" \
        -- "${pin[@]}" "$build/bench/ui/first_paint_bench" --raw "$folder"
    rm -rf "$folder"
done

for rows in 1000000 4000000; do
    echo
    echo "=== ui_block_bench, $rows questions ==="
    "${pin[@]}" "$build/bench/ui/ui_block_bench" --rows "$rows" || true
done

verdict() { awk -v v="$1" -v g="$2" 'BEGIN { printf "%6.2f   goal <= %.2f   %s\n", v, g, (v <= g ? "met" : "MISSED") }'; }
echo
echo "=== Summary (ratios: game over the raw C API on a plainly opened connection) ==="
printf "%-46s" "start to first frame, over a bare Qt window"
verdict "${figures[startup_ratio]:-0}" 1.05
for rows in 50000 1000000; do
    printf "%-46s" "getQuestions, $rows rows"
    verdict "${figures[$rows.getQuestions_ratio]}" 1.20
    printf "%-46s" "getRandomizedQuestions, $rows rows"
    verdict "${figures[$rows.getRandomizedQuestions_ratio]}" 1.00
    printf "%-46s" "searchQuestions(river), $rows rows"
    verdict "${figures[$rows.searchQuestions_ratio]}" 1.20
    printf "%-46s" "Single Player Mode to first paint, $rows rows"
    verdict "${figures[$rows.click_to_paint_ratio]:-0}" 1.20
    printf "%-46s" "Randomize in the UI, $rows rows"
    verdict "${figures[$rows.ui_randomize_ratio]:-0}" 1.20
    printf "%-46s" "search in the UI, $rows rows"
    verdict "${figures[$rows.ui_search_ratio]:-0}" 1.20
    printf "%-46s" "peak memory / UTF-16 values, $rows rows"
    verdict "${figures[$rows.memory_peak_ratio]:-0}" 1.50
done
echo "First listing of a run, each sample a new process:"
for rows in 50000 1000000 4000000; do
    printf "%-46s" "  getQuestions() call to rows, $rows"
    verdict "${figures[$rows.listing_call_listing]}" 1.20
    printf "%-46s" "  Single Player Mode to rows painted, $rows"
    verdict "${figures[$rows.painted_listing]}" 1.20
    printf "%-46s" "  then Randomize to rows painted, $rows"
    verdict "${figures[$rows.painted_randomize]}" 1.00
    printf "%-46s" "  then search to rows painted, $rows"
    verdict "${figures[$rows.painted_search]}" 1.20
done
small="${figures[50000.getQuestions_ms_per_row]}"
large="${figures[1000000.getQuestions_ms_per_row]}"
printf "%-46s" "getQuestions cost per row, 1 M over 50 k"
verdict "$(awk -v a="$large" -v b="$small" 'BEGIN { print a / b }')" 1.10
printf "%-46s" "(raw loop cost per row, 1 M over 50 k)"
awk -v a="${figures[1000000.raw_ms_per_row]}" -v b="${figures[50000.raw_ms_per_row]}" 'BEGIN { printf "%6.2f\n", a / b }'
echo "Machine load after: $(uptime)"
