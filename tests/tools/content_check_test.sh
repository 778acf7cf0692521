#!/usr/bin/env bash
# content_check's promises: CI and the docs read its lines and exit codes.
#   content_check_test.sh CONTENT_CHECK CONTENT_DIR
set -u
check=$1
content=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: content_check $1 -> status $status, stdout:"
    sed 's/^/    /' "$tmp/out"
    echo "  stderr:"
    sed 's/^/    /' "$tmp/err"
    failures=$((failures + 1))
}
run() {
    status=0
    "$check" "$@" >"$tmp/out" 2>"$tmp/err" || status=$?
}
expect() {  # expect STATUS ARGS...: runs it and wants that status; `has` and `lacks` then look
    local want=$1
    shift
    args="$*"
    run "$@"
    [ "$status" -eq "$want" ] || fail "$args"
}
has() {  # has out|err LINE: that exact line was printed
    grep -qxF -- "$2" "$tmp/$1" || { echo "missing $1 line: $2"; fail "$args"; }
}
lacks() {  # lacks out|err PATTERN
    ! grep -q -- "$2" "$tmp/$1" || { echo "unexpected $1 text: $2"; fail "$args"; }
}
levels() { python3 -c "import json,sys; print(sum(len(json.load(open(f))['levels']) for f in sys.argv[1:]))" "$@"; }

# The shipped content: every kind's file, every level counted.
expect 0
has out "content ok: $(levels "$content"/game1.json "$content"/game2.json "$content"/game3.json) levels"
expect 0 --help
has out "Checks game content files (game1*.json, game2*.json, game3*.json); with no files, checks $content/game1.json, game2.json and game3.json."

# Bad usage: 2, with a line that says what is wrong.
expect 2 "$tmp/levels.json"
has err "content_check: cannot tell which game $tmp/levels.json is for (expected a name like game1.json, game2.json or game3.json)"
expect 2 "$tmp/game1.txt"
has err "content_check: cannot tell which game $tmp/game1.txt is for (expected a name like game1.json, game2.json or game3.json)"
for bad in 0 -3 x 12x ""; do
    expect 2 --generated "$bad"
    has err "content_check: --generated needs a count of 1 or more, got \"$bad\""
done
expect 2 --generated
has err "content_check: --generated needs a count of 1 or more, got \"\""
expect 2 --bogus
has err "content_check: unknown option --bogus"
has err "usage: content_check [FILES...] [--generated N]"

# A broken file: each problem on its own line naming file and level, the count on stderr, 1.
mkdir -p "$tmp/broken"
cp "$content"/*.json "$tmp/broken/"
printf '{"tileSize": 160, "levels": [{"id": "x", "tiles": [], "words": []}], "extra": 1}' \
    >"$tmp/broken/game1.json"
expect 1 "$tmp/broken/game1.json" "$tmp/broken/game2.json"
has out "$tmp/broken/game1.json: unknown field \"extra\""
has out "$tmp/broken/game1.json: level 0 (x): level has no tiles"
has out "$tmp/broken/game1.json: level 0 (x): level has 0 words; it needs 4 or 5"
has err "3 problems"
lacks out "content ok"
printf '\xff\xfe' >"$tmp/broken/game3.json"
expect 1 "$tmp/broken/game3.json"
grep -q "^$tmp/broken/game3.json: " "$tmp/out" || fail "$args"
has err "1 problem"
# The file name picks the rules: a grid file under another name is still read as a grid.
cp "$content/game2.json" "$tmp/broken/game2_copy.json"
expect 0 "$tmp/broken/game2_copy.json"
has out "content ok: $(levels "$content/game2.json") levels"

# Word building is checked against the words/ folder next to its file; the other kinds are not,
# so a broken word list there stops only word building.
mkdir -p "$tmp/words/words"
cp "$content"/*.json "$tmp/words/"
expect 0 "$tmp/words/game1.json" "$tmp/words/game2.json"
expect 1 "$tmp/words/game3.json"
has out "$tmp/words/words/blocklist.txt: file is missing"
has err "4 problems"

# Generated levels: a summary line per kind after the authored content's count.
expect 0 --generated 4
grep -q "^generated 4 levels of each kind in [0-9.e-]* s$" "$tmp/out" || fail "$args"
grep -q "^  word swipe: 4 distinct word sets, none repeated$" "$tmp/out" || fail "$args"
grep -q "^  grid: 4 distinct word sets, none repeated$" "$tmp/out" || fail "$args"
grep -qE "^  word building: 4 distinct word sets, none repeated \([0-9]+ tile sets in all\)$" \
    "$tmp/out" || fail "$args"
has out "content ok: $(levels "$content"/game1.json "$content"/game2.json "$content"/game3.json) levels"

[ "$failures" -eq 0 ] && echo "content_check: every check held"
[ "$failures" -eq 0 ]
