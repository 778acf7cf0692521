#!/usr/bin/env bash
# Wall time of whole headless runs of the built-in player: nine general levels, then nine asking
# for a hint in each. Builds nothing.
#
#   bench/time_autoplay.sh [BUILD_DIR]      BUILD_DIR holds bexani (default: build)
#
# RUNS=N sets the runs per command (default 5). Uses hyperfine when installed; HYPERFINE= (empty)
# forces the plain shell loop. Exits non-zero when any run fails.
set -euo pipefail

build=${1:-build}
runs=${RUNS:-5}
hyperfine=${HYPERFINE-hyperfine}
exe=$build/bexani

if [[ ! -x $exe ]]; then
    echo "time_autoplay: no executable $exe (build the bexani target first)" >&2
    exit 2
fi
if [[ ! $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "time_autoplay: RUNS must be a whole number of at least 1, not '$runs'" >&2
    exit 2
fi
if [[ -n $hyperfine ]] && ! command -v "$hyperfine" > /dev/null; then hyperfine=; fi

# No sound card or display is needed; probing for them only adds noise to the timings.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}

work=$(mktemp -d "${TMPDIR:-/tmp}/time_autoplay.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Each run starts with no saved progress, so every run plays the same levels and the player's own
# progress file is never touched.
data=$work/data

# "mean X s, min Y s" of the seconds on stdin, one a line.
summarise() {
    awk '{ s += $1; if (NR == 1 || $1 < m) m = $1 }
         END { printf "mean %.3f s, min %.3f s over %d runs\n", s / NR, m, NR }'
}

# Runs the command once with its output shown, to say why it failed.
explain_failure() {
    local label=$1
    shift
    echo "time_autoplay: '$label' failed:" >&2
    rm -rf "$data"
    if "$@" --data-dir "$data" >&2; then echo "time_autoplay: (it passed when run again)" >&2; fi
}

time_with_loop() {
    local label=$1
    shift
    local i start end
    : > "$work/times"
    for ((i = 1; i <= runs; i++)); do
        rm -rf "$data"
        start=$(date +%s.%N)
        if ! "$@" --data-dir "$data" > "$work/out" 2>&1; then
            echo "time_autoplay: run $i of '$label' failed:" >&2
            cat "$work/out" >&2
            return 1
        fi
        end=$(date +%s.%N)
        awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }' >> "$work/times"
    done
    grep '^autoplay:' "$work/out" || true
    echo "$label: $(summarise < "$work/times")"
}

time_with_hyperfine() {
    local label=$1
    shift
    local command prepare
    printf -v command '%q ' "$@" --data-dir "$data"
    printf -v prepare 'rm -rf %q' "$data"
    if ! "$hyperfine" --runs "$runs" --style basic --prepare "$prepare" \
        --export-json "$work/result.json" --command-name "$label" "$command"; then
        explain_failure "$label" "$@"
        return 1
    fi
    # The export holds one result, pretty-printed a field a line.
    local mean min
    mean=$(sed -n 's/^ *"mean": *\([0-9.eE+-]*\),*$/\1/p' "$work/result.json")
    min=$(sed -n 's/^ *"min": *\([0-9.eE+-]*\),*$/\1/p' "$work/result.json")
    if [[ -z $mean || -z $min ]]; then
        echo "time_autoplay: no mean or min in hyperfine's export" >&2
        return 1
    fi
    awk -v l="$label" -v a="$mean" -v m="$min" -v n="$runs" \
        'BEGIN { printf "%s: mean %.3f s, min %.3f s over %d runs\n", l, a, m, n }'
}

status=0
for hints in "" --hints; do
    label="bexani --headless --autoplay 9${hints:+ $hints}"
    args=("$exe" --headless --autoplay 9 ${hints:+"$hints"})
    if [[ -n $hyperfine ]]; then
        time_with_hyperfine "$label" "${args[@]}" || status=1
    else
        time_with_loop "$label" "${args[@]}" || status=1
    fi
done
exit "$status"
