#!/usr/bin/env python3
"""Runs the goal benchmarks of bexani_bench and prints each figure as a ratio against the floors
measured in the same run: a 1080 x 1920 x 4 memory copy, and a minimal SDL program drawing 100
textured quads and 30 cached texts.

usage: bench/goals.py BUILD_DIR [extra bexani_bench arguments]
"""
import json
import re
import os
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    # Resident memory is measured in a process of its own: the other benchmarks' content and
    # freed heap would count in it otherwise.
    bench = os.path.join(build, "bexani_bench")
    listed = subprocess.run([bench, "--benchmark_list_tests=true", "--benchmark_filter=Goal"],
                            env=env, capture_output=True, text=True)
    if listed.returncode != 0:
        sys.stderr.write(listed.stderr)
        return listed.returncode
    others = sorted({n.split("/")[0] for n in listed.stdout.split() if "SessionMemory" not in n})
    benchmarks = []
    for pattern in ["^(" + "|".join(others) + ")(/|$)", "GoalSessionMemory"]:
        run = subprocess.run(
            [bench, f"--benchmark_filter={pattern}",
             "--benchmark_format=json", "--benchmark_min_time=0.2"] + sys.argv[2:],
            env=env, capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stderr)
            return run.returncode
        # The built-in player's closing line shares stdout with the report.
        report = re.sub(r"autoplay: [^\n]*\n", "", run.stdout)
        benchmarks += json.loads(report)["benchmarks"]
    results = {}
    counters = []
    for b in benchmarks:
        if b.get("error_occurred"):
            print(f"{b['name']}: {b.get('error_message')}")
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        name = b["name"].split("/iterations")[0]
        if "core" in b:  # a share of a core, not a time
            counters.append(f"{name} {b.get('label', '')}: {100 * b['core']:.1f} % of a core"
                            f" (goal: menu, level map < 5 %; a still level < 1 %)")
            continue
        if "completion_p99_ms" in b:
            counters.append(f"frames around a level completion, {b.get('label', '')}: p50"
                            f" {b['completion_p50_ms']:.3f} ms, p99 {b['completion_p99_ms']:.3f} ms"
                            f" (ordinary frames: p50 {b['ordinary_p50_ms']:.3f} ms, p99"
                            f" {b['ordinary_p99_ms']:.3f} ms; the storing frame at most"
                            f" {b['storing_max_ms']:.2f} ms; goal: p99 as an ordinary frame's)")
            if "game_completion_p99_ms" in b:
                counters.append(f"  the game's own work, the built-in player's left out: p99"
                                f" {b['game_completion_p99_ms']:.3f} ms around a completion,"
                                f" {b['game_panel_p99_ms']:.3f} ms with the count-up,"
                                f" {b['game_ordinary_p99_ms']:.3f} ms ordinary")
            continue
        if "rss_level9_MB" in b:
            counters.append(f"resident memory after level 9: {b['rss_level9_MB']:.1f} MB, after"
                            f" level 36: {b['rss_level36_MB']:.1f} MB (goal <= 60 MB, no growth)")
            if "rss_mean_levels9_18_MB" in b:
                counters.append(f"  mean over levels 9 - 18: {b['rss_mean_levels9_18_MB']:.1f} MB,"
                                f" over 27 - 36: {b['rss_mean_levels27_36_MB']:.1f} MB")
            if "text_hits" in b:
                counters.append(f"  texture caches answered: text {100 * b['text_hits']:.1f} %,"
                                f" emoji {100 * b['emoji_hits']:.1f} %,"
                                f" sprites {100 * b['sprite_hits']:.1f} %,"
                                f" stretches {100 * b.get('stretch_hits', 0):.1f} % of lookups")
            if "font_opens" in b:
                counters.append(f"  fonts opened from their files {b['font_opens']:.0f} times,"
                                f" open fonts set to another size {b['font_resizes']:.0f} times")
            continue
        results[name] = (b["real_time"] * scale, b.get("label", ""))
    copy = results.get("BM_GoalFloorCopy", (0, ""))[0]
    sdl = results.get("BM_GoalFloorSdl", (0, ""))[0]
    if not copy or not sdl:
        print("the floors did not run")
        return 1
    print(f"floor: 1080x1920x4 memory copy {copy:9.1f} us")
    print(f"floor: SDL, 100 quads + 30 texts {sdl:9.1f} us")
    print()
    print(f"{'figure':52s} {'time':>11s} {'x copy':>8s} {'x SDL':>7s} goal")
    rows = [(name, t, label) for name, (t, label) in results.items() if "Floor" not in name]

    def goal_of(name):
        if name.startswith("BM_GoalRedraw"):
            return "<= 8x copy (8.3 ms at 120 Hz)"
        if name == "BM_GoalGridFlying/0/0":
            return "<= 5x copy"
        if name.startswith("BM_GoalGridFlying/1"):
            return "<= 60 us"
        if name.startswith("BM_GoalSwipe"):
            return "<= 2 ms mean"
        if name.startswith("BM_GoalBuildAll"):
            return "< 20 ms"
        return ""

    for name, t, label in rows:
        shown = f"{name} {label}".strip()
        print(f"{shown[:52]:52s} {t:9.1f}us {t / copy:8.2f} {t / sdl:7.2f} {goal_of(name)}")
    print()
    for line in counters:
        print(line)
    # The same figures with the content grown a hundredfold, against the 1x ones.
    print()
    for one, hundred in [("BM_GoalGridFlying/0/0", "BM_GoalGridFlying/0/1"),
                         ("BM_GoalGridFlying/1/0", "BM_GoalGridFlying/1/1"),
                         ("BM_GoalSwipe/0", "BM_GoalSwipe/1"),
                         ("BM_GoalBuildAll/0/0", "BM_GoalBuildAll/1/0"),
                         ("BM_GoalBuildAll/0/1", "BM_GoalBuildAll/1/1"),
                         ("BM_GoalBuildAll/0/2", "BM_GoalBuildAll/1/2")]:
        if one in results and hundred in results:
            ratio = results[hundred][0] / results[one][0]
            print(f"content 100x / 1x  {one:32s} {ratio:6.2f}  (goal <= 1.10)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
