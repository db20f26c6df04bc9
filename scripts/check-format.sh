#!/usr/bin/env bash
# Fails, naming the files, when a source is not formatted as .clang-format says.
# Fix with: cmake --build build --target format
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t sources < <(find src tests bench tools -name '*.cpp' -o -name '*.h' | sort)
unformatted=()
for file in "${sources[@]}"; do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done
if ((${#unformatted[@]})); then
    echo "Not formatted with clang-format:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "All ${#sources[@]} sources are formatted."
