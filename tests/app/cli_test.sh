#!/usr/bin/env bash
# The executable's promises: its exit codes, its files, and a broken content file stopping it.
set -u
bexani=$1
content=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0
expect() {  # expect STATUS PATTERN -- ARGS...
    local want=$1 pattern=$2
    shift 3
    local status=0
    "$bexani" "$@" >"$tmp/out" 2>&1 || status=$?
    if [ "$status" -ne "$want" ] || ! grep -q -- "$pattern" "$tmp/out"; then
        echo "FAIL: bexani $* -> status $status (wanted $want), output:"
        sed 's/^/    /' "$tmp/out"
        failures=$((failures + 1))
    fi
}

expect 2 "unknown option '--bogus'" -- --bogus
expect 2 "bad value for --frames" -- --frames 0
expect 2 "bad value for --frames" -- --frames 12x
expect 2 "needs a value" -- --data-dir
expect 2 "bad value for --screenshot" -- --screenshot shot.jpg
expect 2 "bad value for --size" -- --size 100
expect 2 "goes with --autoplay" -- --hints
expect 2 "unknown --ads setting" -- --ads colour=red
# Not a number, not finite, or nothing at all: refused, never taken as some value.
expect 2 "bad value for --ads fill" -- --ads fill=nan
expect 2 "bad value for --ads seed" -- --ads seed=nan
expect 2 "bad value for --ads latency" -- --ads latency=inf
expect 2 "bad value for --ads" -- --ads ''
expect 2 "bad value for --data-dir" -- --data-dir ''
expect 2 "bad value for --content-dir" -- --content-dir ''
expect 2 "bad value for --screenshot" -- --screenshot ''
expect 2 "bad value for --frames" -- --frames ''

# A headless run writes its picture and creates the store with its one table.
expect 0 "" -- --headless --frames 30 --screenshot "$tmp/menu.png" --data-dir "$tmp/data"
if ! head -c 8 "$tmp/menu.png" | od -An -c | grep -q "P   N   G"; then
    echo "FAIL: no PNG written"; failures=$((failures + 1))
fi
[ -f "$tmp/data/progress.db" ] || { echo "FAIL: no progress.db"; failures=$((failures + 1)); }

# A broken level file names the file and its problem, and the game does not start.
mkdir -p "$tmp/content"
cp "$content"/*.json "$tmp/content/"
printf '{"tileSize": 160, "levels": [{"id": "x", "tiles": [], "words": []}], "extra": 1}' \
    >"$tmp/content/game1.json"
expect 1 "game1.json" -- --headless --frames 5 --content-dir "$tmp/content" --data-dir "$tmp/data"
printf '\xff\xfe' >"$tmp/content/game3.json"
expect 1 "game3.json" -- --headless --frames 5 --content-dir "$tmp/content" --data-dir "$tmp/data"

# The built-in player finishes a level and stores it.
expect 0 "played 1 levels" -- --headless --autoplay 1 --data-dir "$tmp/play"

# A second game on the same data folder is refused while the first runs.
"$bexani" --headless --frames 100000000 --data-dir "$tmp/shared" >/dev/null 2>&1 &
first=$!
# The store is opened only once the folder is locked. Starting up can take seconds on a busy
# machine (and longer in the sanitizer build): wait for as long as the first game is running.
for _ in $(seq 2400); do
    [ -f "$tmp/shared/progress.db" ] || ! kill -0 "$first" 2>/dev/null && break
    sleep 0.05
done
if [ -f "$tmp/shared/progress.db" ] && kill -0 "$first" 2>/dev/null; then
    expect 1 "another bexani is using the data folder" -- --headless --frames 5 --data-dir "$tmp/shared"
else
    echo "FAIL: the first game never opened its store in $tmp/shared"; failures=$((failures + 1))
fi
kill "$first"; wait "$first" 2>/dev/null
"$bexani" --headless --frames 5 --data-dir "$tmp/shared" >/dev/null 2>&1 ||
    { echo "FAIL: the folder stays locked after the first game ended"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "command line: every check held"
