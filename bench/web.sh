#!/usr/bin/env bash
# The web build's figures: what a first visit downloads (gzip -9, as a web server sends it), the
# time to the first frame in headless Chromium, the grid puzzle's frame time in the browser, and
# the CPU use of the menu and a still level left alone.
#   bench/web.sh [BUILD_DIR]   (default build-web; run `make web` first)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web}
total=0
raw=0
printf '%-22s %12s %12s\n' file bytes gzip-9
for f in index.html manifest.webmanifest sw.js icon-192.png icon-512.png bexani.js bexani.wasm bexani.data; do
  b=$(stat -c %s "$dir/$f")
  z=$(gzip -9 -c "$dir/$f" | wc -c)
  raw=$((raw + b))
  total=$((total + z))
  printf '%-22s %12d %12d\n' "$f" "$b" "$z"
done
printf '%-22s %12d %12d  (%.2f MB compressed)\n' total "$raw" "$total" "$(echo "$total / 1048576" | bc -l)"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd web/tests && npm ci --no-audit --no-fund --silent && node browser_test.js "../../$dir" "$out" | tail -1)
(cd web/tests && node idle_cpu.js "../../$dir" | grep -v '^\[')
