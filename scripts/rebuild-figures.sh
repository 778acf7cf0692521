#!/usr/bin/env bash
# Build cost figures: CPU time of a clean build, and how many files (and CPU seconds) a touch of
# engine/world.h or engine/store.h rebuilds. No compiler cache, so every figure is real work.
# Usage: scripts/rebuild-figures.sh [source dir] [build dir] [jobs]
set -euo pipefail
src=$(cd "${1:-.}" && pwd)
build=${2:-$src/build-figures}
jobs=${3:-4}
export CCACHE_DISABLE=1
rm -rf "$build"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

# One build: "<files compiled> <CPU seconds, user + system, of all the compilers>".
build() {
    local times log
    times=$(mktemp)
    log=$(mktemp)
    /usr/bin/time -o "$times" -f '%U %S' ninja -C "$build" -j "$jobs" >"$log"
    echo "$(grep -c 'Building CXX object' "$log" || true) $(awk '{ printf "%.0f", $1 + $2 }' "$times")"
    rm -f "$times" "$log"
}

read -r files seconds < <(build)
echo "clean build: $files files, $seconds CPU seconds"
for header in engine/world.h engine/store.h; do
    touch "$src/src/$header"
    read -r files seconds < <(build)
    echo "touch $header: $files files rebuilt, $seconds CPU seconds"
done
