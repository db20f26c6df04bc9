#!/usr/bin/env bash
# Installs what is missing, builds Zachet and starts it in the data folder zachet-data/,
# which is made from data/template on first use and never overwritten afterwards.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target zachet -j"$(nproc)"

data="$root/zachet-data"
if [ ! -d "$data" ]; then
    cp -r "$root/data/template" "$data"
    echo "Created the data folder $data"
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: start a desktop session (or Xvfb and set DISPLAY) to see the windows." >&2
fi
cd "$data"
exec "$root/build/zachet"
