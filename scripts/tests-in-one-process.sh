#!/usr/bin/env bash
# Runs every test binary once more with all its tests in one process, in a shuffled order, so a
# test that leans on state an earlier test left behind fails. The seed is fixed (and printed) so a
# failure can be run again: scripts/tests-in-one-process.sh build 1234
set -uo pipefail
build=${1:-build}
seed=${2:-${BEXANI_SHUFFLE_SEED:-20261223}}
echo "every test binary in one process, shuffled with seed $seed"
failed=()
for t in "$build"/tests/tests_*; do
    [ -f "$t" ] && [ -x "$t" ] || continue
    if ! (cd "$build" && "./tests/$(basename "$t")" --gtest_shuffle --gtest_random_seed="$seed" \
        --gtest_brief=1); then
        failed+=("$(basename "$t")")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed in one process (seed $seed): ${failed[*]}"
    exit 1
fi
