#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each over its seeds in
# fuzz/corpus/ for a share of a bounded time. Any finding (a crash, a sanitizer report, a
# broken promise, a leak, a hang) fails the run; its input is kept in build-fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS is the whole budget (60 by default), split evenly across the targets; without
# TARGETs every target runs. New inputs found on the way go to build-fuzz/corpus/, never
# into the repository's seeds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
budget="${1:-60}"
shift || true
[[ "$budget" =~ ^[0-9]+$ ]] && [ "$budget" -ge 1 ] || { echo "SECONDS must be a whole number" >&2; exit 2; }

"$root/scripts/setup.sh" clang libclang-rt-14-dev

build="$root/build-fuzz"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DZACHET_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=Debug -DZACHET_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for seeds in "$root"/fuzz/corpus/*/; do
        targets+=("$(basename "$seeds")")
    done
fi
share=$(( budget / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

mkdir -p "$build/findings" "$build/logs"
failed=()
for t in "${targets[@]}"; do
    fuzzer="$build/fuzz/$t"
    [ -x "$fuzzer" ] || { echo "No fuzz target $t" >&2; failed+=("$t"); continue; }
    work="$build/corpus/$t"
    mkdir -p "$work"
    echo "== $t: ${share} s"
    if "$fuzzer" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$t-" "$work" "$root/fuzz/corpus/$t" \
        >"$build/logs/$t.log" 2>&1; then
        grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/logs/$t.log" || true
    else
        echo "FINDING in $t: see $build/logs/$t.log and $build/findings/" >&2
        grep -E "^(==[0-9]+==ERROR|SUMMARY|finding:|.*runtime error)" "$build/logs/$t.log" | head -5 >&2 || true
        failed+=("$t")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
echo "Fuzzing: no finding in ${#targets[@]} targets"
