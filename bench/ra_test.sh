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
declare -A figures
display=(xvfb-run -a -s "-screen 0 1280x900x24")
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
        echo "$step: game $g ms ($(median "${faults[game.$step]}") page faults), raw loop $r ms ($(median "${faults[raw.$step]}") page faults)"
        figures["$rows.${name}_$step"]="$(awk -v g="$g" -v r="$r" 'BEGIN { print g / r }')"
    done
}

# The first listing of a run as a player meets it, each sample a new process on a bank already on disk, against
# the raw loop: first the call to DbHelper::getQuestions() alone (first_listing_bench), then the game itself,
# from "Single Player Mode" to the rows painted and on to "Randomize Questions" and a search
# (first_paint_bench, on a virtual X display when there is no display).
for rows in 4000000; do
    folder="$(mktemp -d)"
    "$build/bench/first_listing_bench" --make "$folder" "$rows"
    pairs=9
    [ "$rows" -gt 1000000 ] && pairs=5
    echo
    echo "=== first_listing_bench, $rows questions (new process per sample) ==="
    new_process_pairs listing_call "$rows" "$folder/triviaqa3.db" "$pairs" "${pin[@]}" "$build/bench/first_listing_bench" --game "$folder" \
        -- "${pin[@]}" "$build/bench/first_listing_bench" --raw "$folder"
    echo
    echo "=== first_paint_bench, $rows questions (new process per sample) ==="
    new_process_pairs painted "$rows" "$folder/triviaqa3.db" "$pairs" "${display[@]}" "${pin[@]}" "$build/bench/ui/first_paint_bench" --game \
        "$folder" -- "${pin[@]}" "$build/bench/ui/first_paint_bench" --raw "$folder"
    rm -rf "$folder"
done
declare -p figures
