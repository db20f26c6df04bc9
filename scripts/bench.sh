#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo, in build-bench/), runs every bench_* program and
# the start-up comparison, and prints each figure beside its goal.
#   scripts/bench.sh                   everything
#   STARTUP_RUNS=25 scripts/bench.sh   more start-up runs (default 15)
#   BENCH_DIR=/path scripts/bench.sh   another build folder
# Whatever the benchmarks write goes into a temporary folder that is removed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BENCH_DIR:-$root/build-bench}"
runs="${STARTUP_RUNS:-15}"

# Start-up is timed under a virtual X server, to the window drawn (its DAMAGE extension).
"$root/scripts/setup.sh" xvfb libxcb-damage0-dev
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
    [BM_BuildMarkSheet]='200|"Ведомость": a class of 30, 50 works, among 1,000,000 runs'
    [BM_WriteMarkedSheets/iterations:3]='10000|marked sheets: a class of 30 as one PDF (31 pages)'
)
# Ratios between benchmarks: "numerator denominator limit|what is measured", where the
# denominator may be a sum, "first+second".
ratios=(
    'BM_ComputeStatistics BM_ReadStatisticsFileOnly 3|statistics against the plain read'
    'BM_AnalyseAnswersLog/iterations:3 BM_ReadAnswersLogFileOnly 3|item analysis (read, decode, one run a pupil, figures, advice) against the plain read (QFile::readAll of the whole log, nothing decoded)'
    'BM_ReadHundredSheetsPdf/iterations:1 BM_PdftoppmHundredPages/iterations:1+BM_ReadHundredSheets/0/iterations:1 1.5|answer sheets: a PDF of 100 scans against pdftoppm rendering it plus the 100 pictures read'
)

# Goals on a counter a benchmark reports: "benchmark counter limit|what is measured".
counterGoals=(
    'BM_StartTestRunInTheWindow resident_MB_added 5|test start: memory added (MB, 100,000 questions)'
    'BM_CorrectLargeBank/iterations:3 peak_per_file_size 3|"Корректировать": peak memory / file size'
    'BM_AnalyseAnswersLog/iterations:3 resident_MB_added 200|item analysis: memory added (MB)'
    'BM_ClassPaced/iterations:1/real_time p99_ms 50|class of 500, paced: p99 round trip (ms)'
    'BM_ClassPaced/iterations:1/real_time p99_over_floor 5|class of 500, paced: p99 / p99 of the minimal server'
    'BM_ClassAtOnce/iterations:1/real_time p99_ms 150|class of 500 at once: p99 round trip (ms)'
    'BM_ExportAnswersCsv/100000/iterations:1 peak_MB 100|--export-answers: peak memory (MB, 100,000 runs x 30)'
    'BM_ExportAnswersCsv/200000/iterations:1 peak_MB 100|--export-answers: peak memory (MB, 200,000 runs x 30)'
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
    [ -n "${measured[$top]:-}" ] || continue
    sum=0
    for part in ${bottom//+/ }; do
        [ -n "${measured[$part]:-}" ] || continue 2
        sum="$(awk -v a="$sum" -v b="${measured[$part]}" 'BEGIN { print a + b }')"
    done
    value="$(awk -v a="${measured[$top]}" -v b="$sum" \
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

# Start-up: the program, the designed main window alone and the bare window under one X
# server (Xvfb), each timed from its exec to its window drawn, kept running a second after
# that and then ended (bench/startup_probe.cpp), taking turns so that all meet the same
# state of the machine. The medians of the runs are compared; the peak memory is the
# process's largest resident set until it was ended.
cp -r "$root/data/template" "$work/data"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for ((i = 0; i < 100; i++)); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.err" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
startOnce() { # label program... ; appends "milliseconds kilobytes" to $work/<label>.runs
    local label="$1"
    shift
    if ! QT_QPA_PLATFORM=xcb "$build/bench/startup_probe" "$@" >>"$work/$label.runs" \
        2>"$work/$label.err"; then
        echo "$label did not show its window:" >&2
        cat "$work/$label.err" >&2
        exit 1
    fi
}
median() { # column file
    sort -n -k"$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END {
        printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bare=("$build/bench/bare_window")
designed=("$build/bench/designed_window")
program=("$build/zachet" --data "$work/data")
# One start of each warms the disk cache for all three.
startOnce warm "${bare[@]}"
startOnce warm "${designed[@]}"
startOnce warm "${program[@]}"
for ((i = 0; i < runs; i++)); do
    startOnce bare "${bare[@]}"
    startOnce designed "${designed[@]}"
    startOnce zachet "${program[@]}"
done
# Time in ms and peak memory in kB, medians.
declare -A startTime=() startMemory=()
for label in bare designed zachet; do
    startTime[$label]="$(median 1 "$work/$label.runs")"
    startMemory[$label]="$(median 2 "$work/$label.runs")"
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
            a="${startMemory[$top]}" b="${startMemory[$bottom]}" unit=kB
        fi
        # Three places, so that 1.054 is not taken for the goal of 1.05.
        value="$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')"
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
