#!/usr/bin/env bash
# Installs what is missing, checks the sources' format, builds Zachet and runs every test
# twice: plainly, and built with AddressSanitizer and UndefinedBehaviorSanitizer, where any
# report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/setup.sh"

echo "== Format"
"$root/scripts/check-format.sh"

export QT_QPA_PLATFORM=offscreen

echo "== Plain build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== Sanitized build"
# -O1, as the sanitizers' own guides advise: the scans' image work and the browser class run
# at a usable speed, and every check stays in.
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DZACHET_SANITIZE=ON -DZACHET_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

echo "== Fuzzing (bounded)"
# About ten seconds a target; scripts/fuzz.sh SECONDS runs longer.
"$root/scripts/fuzz.sh" 120
