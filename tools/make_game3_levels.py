#!/usr/bin/env python3
"""Writes content/game3.json, the word-building levels, from hand-picked tile sets.

A level's words are every word of content/words/words.tsv its tiles can build (each tile at most
once; a real word the list lacks goes into content/words/keep.txt first); the game accepts
exactly these, so a player who builds a word of the list is never told it is none. Words
go longest first, then most frequent first (the first word is the one a hint offers). A tile set
whose words do not fit the game's 3 to 10 rows is refused: change the tiles, never drop a word.
Levels come in the order below, which rises gently: three tiles and few words first, four tiles
and up to ten words last. build/content_check has the last word on the output.

    python3 tools/make_game3_levels.py [OUT]   (default: content/game3.json)
"""

import itertools
import json
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
MIN_WORDS, MAX_WORDS = 3, 10

# Tiles in the order they first show.
LEVELS = [
    "كلب", "شمس", "فعر", "ربد", "لأم", "رقب", "شعر", "قمر", "رحف", "قلب", "حرب", "لمح",
    "كتبا", "لعبة", "حصان", "كلمة", "رقصة", "لطيف", "جروح", "معنى", "نارم", "أمير", "ملعم",
    "جدمس", "قلما",
]


def read_list():
    ranks = {}
    for raw in (REPO / "content/words/words.tsv").read_text(encoding="utf-8").splitlines():
        if raw and not raw.startswith("#"):
            word, rank, _ = raw.split("\t")
            ranks[word] = int(rank) if rank != "-" else None
    return ranks


def buildable(tiles, ranks):
    found = set()
    for n in range(2, len(tiles) + 1):
        for letters in itertools.permutations(tiles, n):
            word = "".join(letters)
            if word in ranks:
                found.add(word)
    return found


def level_words(tiles, ranks):
    words = buildable(tiles, ranks)
    order = sorted(words, key=lambda w: (-len(w), ranks.get(w) or 10**9, w))
    if not MIN_WORDS <= len(order) <= MAX_WORDS:
        raise SystemExit(f"{tiles}: {len(order)} words ({' '.join(order)}); change the tiles")
    return order


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else REPO / "content/game3.json"
    ranks = read_list()
    rows = []
    for i, tiles in enumerate(LEVELS):
        level = {"id": f"g3-{i + 1:03d}", "letters": list(tiles),
                 "words": level_words(tiles, ranks)}
        rows.append("    " + json.dumps(level, ensure_ascii=False))
    out.write_text('{\n  "levels": [\n' + ",\n".join(rows) + "\n  ]\n}\n", encoding="utf-8")
    print(f"wrote {len(rows)} levels to {out}")


if __name__ == "__main__":
    main()
