#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo, in build-bench/), runs every bench_* program and
# the start-up comparison, and prints each figure beside its goal.
#   scripts/bench.sh                   everything
#   STARTUP_RUNS=20 scripts/bench.sh   more start-up runs (default 10)
#   BENCH_DIR=/path scripts/bench.sh   another build folder
# Whatever the benchmarks write goes into a temporary folder that is removed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BENCH_DIR:-$root/build-bench}"
runs="${STARTUP_RUNS:-10}"

"$root/scripts/setup.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZACHET_BENCH=ON \
    -DZACHET_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target benchmarks -j"$(nproc)" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work" QT_QPA_PLATFORM=offscreen

# The goals, by benchmark name: "limit in ms|what is measured".
declare -A goal=(
    [BM_CorrectFillsMemo]='1000|"Корректировать": 10,000 questions into the memo'
    [BM_SaveParsesAndWrites]='1000|"Сохранить": 10,000 questions parsed and written'
    [BM_CorrectLargeBank/iterations:3]='3000|"Корректировать": 100,000 questions into the memo'
    [BM_ReadDrawShuffle]='50|test start: read, draw 30, shuffle (100,000 questions)'
    [BM_StartTestRunInTheWindow]='50|test start: "Начать тестировать" to question 1 (100,000)'
    [BM_GenerateIntoDocument]='1000|paper tests: 100 variants of 30 tasks generated'
    [BM_SaveAsRtfAndReadBack]='1000|paper tests: RTF saved and read back'
    [BM_ComputeStatistics]='2000|statistics of 1,000,000 entries'
    [BM_StatisticsWindowComputation]='2000|"Статистика": 1,000,000 entries in the window'
    [BM_AnalyseAnswersLog/iterations:3]='2000|item analysis of 100,000 runs x 30 answers'
    [BM_AppendRunToAnswersLog]='5|the answers log append at a finish (100,000 runs)'
)
# Ratios between two benchmarks: "numerator denominator limit|what is measured".
ratios=(
    'BM_ComputeStatistics BM_ReadStatisticsFileOnly 3|statistics against the plain read'
    'BM_AnalyseAnswersLog/iterations:3 BM_ReadAnswersLogFileOnly 3|item analysis (read, decode, one run a pupil, figures, advice) against the plain read (QFile::readAll of the whole log, nothing decoded)'
)

# Goals on a counter a benchmark reports: "benchmark counter limit|what is measured".
counterGoals=(
    'BM_StartTestRunInTheWindow resident_MB_added 5|test start: memory added (MB, 100,000 questions)'
    'BM_CorrectLargeBank/iterations:3 peak_per_file_size 3|"Корректировать": peak memory / file size'
    'BM_AnalyseAnswersLog/iterations:3 resident_MB_added 200|item analysis: memory added (MB)'
)

# The counters a benchmark reports besides its time, such as memory, as "name=value".
counters='def counters: to_entries | map(select(.key as $k | ["name", "family_index",
    "per_family_instance_index", "run_name", "run_type", "repetitions", "repetition_index",
    "threads", "iterations", "real_time", "cpu_time", "time_unit", "error_occurred",
    "error_message", "aggregate_name", "aggregate_unit", "label"] | index([$k]) | not))
    | map("\(.key)=\(.value * 10 | round / 10)") | join(" ");'

declare -A measured=() counted=()
failures=0
line() { printf '%-48s %14s  %-12s %s\n' "$@"; }
verdict() { # value limit -> ok / MISSED
    awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "ok" : "MISSED" }'
}

echo
line "Figure" "Measured" "Goal" ""
line "------" "--------" "----" ""
for program in "$build"/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name="$(basename "$program")"
    if ! "$program" --benchmark_format=json --benchmark_out="$work/$name.json" \
        --benchmark_out_format=json >/dev/null 2>"$work/$name.err"; then
        line "$name" "failed" "" "its errors follow"
        cat "$work/$name.err" >&2
        failures=$((failures + 1))
        continue
    fi
    while IFS=$'\t' read -r bench time unit error message extra; do
        ms="$(awk -v t="$time" -v u="$unit" 'BEGIN {
            f = (u == "ns") ? 1e-6 : (u == "us") ? 1e-3 : (u == "s") ? 1e3 : 1
            printf "%.1f", t * f }')"
        measured[$bench]="$ms"
        counted[$bench]="$extra"
        if [ "$error" = "true" ]; then
            line "$name/$bench" "error" "" "$message"
            failures=$((failures + 1))
            continue
        fi
        if [ -n "${goal[$bench]:-}" ]; then
            limit="${goal[$bench]%%|*}"
            result="$(verdict "$ms" "$limit")"
            [ "$result" = ok ] || failures=$((failures + 1))
            line "$name/$bench" "$ms ms" "<= $limit ms" "$result  ${goal[$bench]#*|}${extra:+; $extra}"
        else
            line "$name/$bench" "$ms ms" "-" "$extra"
        fi
    done < <(jq -r "$counters"'.benchmarks[] | [.name, .real_time, .time_unit,
                    (.error_occurred // false), ((.error_message // "") | if . == "" then "-" else . end),
                    counters] | @tsv' \
        "$work/$name.json")
done

for ratio in "${ratios[@]}"; do
    read -r top bottom limit <<<"${ratio%%|*}"
    [ -n "${measured[$top]:-}" ] && [ -n "${measured[$bottom]:-}" ] || continue
    value="$(awk -v a="${measured[$top]}" -v b="${measured[$bottom]}" \
        'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')"
    result="$(verdict "$value" "$limit")"
    [ "$result" = ok ] || failures=$((failures + 1))
    line "$top / $bottom" "${value}x" "<= ${limit}x" "$result  ${ratio#*|}"
done

for counterGoal in "${counterGoals[@]}"; do
    read -r bench counter limit <<<"${counterGoal%%|*}"
    value="$(tr ' ' '\n' <<<"${counted[$bench]:-}" | sed -n "s/^$counter=//p")"
    [ -n "$value" ] || continue
    result="$(verdict "$value" "$limit")"
    [ "$result" = ok ] || failures=$((failures + 1))
    line "$bench $counter" "$value" "<= $limit" "$result  ${counterGoal#*|}"
done

# Start-up: the program, the designed main window alone and the bare window, each shown
# offscreen and ended after its first paint, taking turns so that all meet the same state
# of the machine. The medians of the runs are compared; peak memory is the resident set
# that /usr/bin/time reports.
cp -r "$root/data/template" "$work/data"
startOnce() { # label program... ; appends "milliseconds kilobytes" to $work/<label>
    local label="$1" before after
    shift
    before="$EPOCHREALTIME"
    if ! ZACHET_EXIT_AFTER_SHOW=1 /usr/bin/time -f '%M' -o "$work/$label.mem" "$@" \
        >/dev/null 2>"$work/$label.err"; then
        echo "$label did not start and end by itself:" >&2
        cat "$work/$label.err" >&2
        exit 1
    fi
    after="$EPOCHREALTIME"
    awk -v a="$before" -v b="$after" -v m="$(tail -n 1 "$work/$label.mem")" \
        'BEGIN { printf "%.1f %d\n", (b - a) * 1000, m }' >>"$work/$label.runs"
}
median() { # column file
    sort -n -k"$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END {
        printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bare=("$build/bench/bare_window")
designed=("$build/bench/designed_window")
program=("$build/zachet" --data "$work/data")
"${bare[@]}" >/dev/null 2>&1 || true # warms the disk cache for all three
"${designed[@]}" >/dev/null 2>&1 || true
ZACHET_EXIT_AFTER_SHOW=1 "${program[@]}" >/dev/null 2>&1 || true
for ((i = 0; i < runs; i++)); do
    startOnce bare "${bare[@]}"
    startOnce designed "${designed[@]}"
    startOnce zachet "${program[@]}"
done
# Time in ms and peak memory in MB, medians.
declare -A startTime=() startMemory=()
for label in bare designed zachet; do
    startTime[$label]="$(median 1 "$work/$label.runs")"
    startMemory[$label]="$(awk '{ printf "%.1f", $1 / 1024 }' <<<"$(median 2 "$work/$label.runs")")"
done
# "numerator denominator limit|what": the program against the designed window it shows is
# the goal; the two against the bare window are reported beside it.
startupRatios=(
    'zachet designed 1.05|zachet / designed window'
    'zachet bare -|zachet / bare window'
    'designed bare -|designed window / bare window'
)
for ratio in "${startupRatios[@]}"; do
    read -r top bottom limit <<<"${ratio%%|*}"
    for what in time memory; do
        if [ "$what" = time ]; then
            a="${startTime[$top]}" b="${startTime[$bottom]}" unit=ms
        else
            a="${startMemory[$top]}" b="${startMemory[$bottom]}" unit=MB
        fi
        value="$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
        if [ "$limit" = - ]; then
            line "start-up $what: ${ratio#*|}" "${value}x" "-" \
                "$a $unit against $b $unit, median of $runs runs"
            continue
        fi
        result="$(verdict "$value" "$limit")"
        [ "$result" = ok ] || failures=$((failures + 1))
        line "start-up $what: ${ratio#*|}" "${value}x" "<= ${limit}x" \
            "$result  $a $unit against $b $unit, median of $runs runs"
    done
done

echo
if [ "$failures" -eq 0 ]; then
    echo "Every goal is met."
else
    echo "Goals missed or benchmarks failed: $failures"
fi
