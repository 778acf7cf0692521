#!/usr/bin/env bash
# Writes a fixed set of headless screenshots (menu, the built-in player part way through each kind,
# the panels of the screenshot test) into a folder, so two builds' pictures can be compared byte
# for byte: bench/screens.sh build-a out-a; bench/screens.sh build-b out-b; cmp out-a/* out-b/*
set -eu
build=${1:?usage: screens.sh BUILD_DIR OUT_DIR}
out=${2:?usage: screens.sh BUILD_DIR OUT_DIR}
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shot() {  # shot NAME ARGS...
    local name=$1
    shift
    rm -rf "$data"/*
    "$build/bexani" --headless --size 1080x1920 --data-dir "$data" --screenshot "$out/$name.png" "$@" \
        >/dev/null 2>&1 || true
}
shot menu --frames 60
for frames in 150 420 900 1800; do
    shot "autoplay-$frames" --autoplay 6 --frames "$frames"
done
BEXANI_SCREENSHOTS="$out/panels" "$build/tests/tests_ui" --gtest_filter='Sizes/Screenshots.*' >/dev/null
find "$out" -name '*.png' | sort | while read -r f; do
    printf '%s %s\n' "$(sha1sum <"$f" | cut -c1-12)" "${f#"$out"/}"
done
