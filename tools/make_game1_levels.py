#!/usr/bin/env python3
"""Lays out the word-swipe levels and writes content/game1.json.

Each word becomes a snake of touching cells on a grid (diagonal steps allowed), the rest of the
cells get a few decoy letters or stay blank. A layout is kept only if every word can be traced in
exactly one way on the finished board and no insult or unsuitable word of the blocklist can be
traced at all, so a player is never locked out by tracing a word on tiles
another word needs. The output is the artifact; build/content_check has the last word on it.

    python3 tools/make_game1_levels.py [OUT]   (default: content/game1.json)
"""

import json
import random
import sys
from pathlib import Path

from blocked_words import offensive_words

# Insults and unsuitable words no board may let be traced, even by chance.
OFFENSIVE = offensive_words(Path(__file__).resolve().parents[1])

# (id, columns, rows, tile size, pitch, words). 4x5 at 160/200 fits the board; 5 columns only
# fit at a smaller tile (5 * 180 pitch with 144 tiles stays inside the 880-wide box).
SMALL = (4, 5, 160, 200)
LARGE = (5, 5, 144, 180)
LEVELS = [
    ("g1-001", SMALL, ["كتاب", "قلم", "باب", "بيت"]),
    ("g1-002", SMALL, ["شمس", "قمر", "نجم", "سماء"]),
    ("g1-003", SMALL, ["بحر", "ماء", "سمكة", "شاطئ"]),
    ("g1-004", SMALL, ["ولد", "بنت", "جدة", "طفل", "عائلة"]),
    ("g1-005", SMALL, ["شجرة", "زهرة", "حديقة", "ورقة"]),
    ("g1-006", LARGE, ["صباح", "مساء", "ليل", "نهار", "يوم"]),
    ("g1-007", SMALL, ["سؤال", "جواب", "طالب", "مدرسة"]),
    ("g1-008", SMALL, ["أسد", "ذئب", "فأر", "أرنب", "قطة"]),
    ("g1-009", SMALL, ["مدينة", "قرية", "شارع", "سوق"]),
    ("g1-010", LARGE, ["رئيس", "وزير", "ملك", "قائد", "شعب"]),
    ("g1-011", LARGE, ["خبز", "لحم", "حليب", "فاكهة", "حلوى"]),
    ("g1-012", LARGE, ["مقهى", "مبنى", "مطعم", "فندق", "جسر"]),
    ("g1-013", SMALL, ["رأس", "عين", "أذن", "قلب", "ظهر"]),
    ("g1-014", LARGE, ["مطر", "ريح", "ثلج", "غيمة", "شتاء"]),
    ("g1-015", SMALL, ["أحمر", "أزرق", "أخضر", "أبيض"]),
    ("g1-016", LARGE, ["سيارة", "طائرة", "قطار", "سفر", "طريق"]),
    ("g1-017", LARGE, ["برق", "رعد", "صيف", "ربيع", "خريف"]),
    ("g1-018", LARGE, ["قدر", "صحن", "فرن", "سكين", "ملعقة"]),
    ("g1-019", LARGE, ["قميص", "حذاء", "معطف", "جورب", "فستان"]),
    ("g1-020", LARGE, ["نسر", "صقر", "غراب", "عصفور", "حمامة"]),
    ("g1-021", LARGE, ["جبل", "نهر", "غابة", "صحراء", "بحيرة"]),
    ("g1-022", LARGE, ["طبيب", "نجار", "خباز", "فلاح", "مهندس"]),
    ("g1-023", LARGE, ["ملعب", "لاعب", "فريق", "سباق", "هدف"]),
    ("g1-024", LARGE, ["نحلة", "نملة", "فراشة", "ذبابة", "بعوضة"]),
]

DEFAULT_TILE = 160

# Letters that look alike, to make decoys that tempt.
LOOKALIKES = [
    "بتثن", "جحخ", "دذ", "رز", "سش", "صض", "طظ", "عغ", "فق", "هة", "ىي", "اأإآ", "ؤو", "ئي",
]


def neighbours(cell, cols, rows):
    r, c = cell
    for dr in (-1, 0, 1):
        for dc in (-1, 0, 1):
            if (dr or dc) and 0 <= r + dr < rows and 0 <= c + dc < cols:
                yield (r + dr, c + dc)


def random_snake(length, free, cols, rows, rng):
    """A self-avoiding walk of `length` cells through free cells, or None."""
    starts = list(free)
    rng.shuffle(starts)
    for start in starts[:12]:
        path = [start]

        def extend():
            if len(path) == length:
                return True
            options = [n for n in neighbours(path[-1], cols, rows) if n in free and n not in path]
            rng.shuffle(options)
            for n in options:
                path.append(n)
                if extend():
                    return True
                path.pop()
            return False

        if extend():
            return list(path)
    return None


def count_traces(word, board, cols, rows, limit=2):
    """How many different tile sets can trace `word` on the board (stops at `limit`).

    Sets, not paths: a palindrome traced backwards locks the same tiles, which is harmless.
    """
    letters = list(word)
    found = set()

    def walk(path):
        if len(found) >= limit:
            return
        if len(path) == len(letters):
            found.add(frozenset(path))
            return
        for n in neighbours(path[-1], cols, rows):
            if n not in path and board.get(n) == letters[len(path)]:
                path.append(n)
                walk(path)
                path.pop()

    for cell, letter in board.items():
        if letter == letters[0]:
            walk([cell])
    return len(found)


def turns(path):
    steps = [(b[0] - a[0], b[1] - a[1]) for a, b in zip(path, path[1:])]
    bends = sum(1 for s, t in zip(steps, steps[1:]) if s != t)
    diagonals = sum(1 for s in steps if s[0] and s[1])
    return bends, diagonals


def decoy_pool(words):
    pool = set("".join(words))
    for group in LOOKALIKES:
        if pool & set(group):
            pool |= set(group)
    return sorted(pool)


def try_layout(words, cols, rows, decoys, rng):
    cells = {(r, c) for r in range(rows) for c in range(cols)}
    free = set(cells)
    paths = {}
    for word in sorted(words, key=len, reverse=True):
        path = random_snake(len(word), free, cols, rows, rng)
        if path is None:
            return None
        paths[word] = path
        free -= set(path)
    board = {}
    for word, path in paths.items():
        for cell, letter in zip(path, word):
            board[cell] = letter
    pool = decoy_pool(words)
    spare = sorted(free)
    rng.shuffle(spare)
    for cell in spare[:decoys]:
        board[cell] = rng.choice(pool)
    if any(count_traces(w, board, cols, rows) != 1 for w in words):
        return None
    if any(count_traces(w, board, cols, rows, limit=1) for w in OFFENSIVE):
        return None
    bends_diagonals = [turns(paths[w]) for w in words]
    # Every word of four or more letters must bend, and the level needs diagonals.
    if any(len(w) >= 4 and b == 0 for w, (b, _) in zip(words, bends_diagonals)):
        return None
    diagonals = sum(d for _, d in bends_diagonals)
    if diagonals < 2:
        return None
    score = sum(b for b, _ in bends_diagonals) + diagonals
    return score, board, paths


def build_level(index, level_id, grid, words):
    cols, rows, tile, pitch = grid
    rng = random.Random(f"{level_id}:{'،'.join(words)}")
    free_cells = cols * rows - sum(len(w) for w in words)
    # Later levels get more decoys; always leave one blank so blanks stay familiar.
    decoys = min(max(free_cells - 1, 0), round(free_cells * min(0.8, 0.35 + 0.04 * index)))
    best = None
    valid = 0
    for _ in range(20000):
        layout = try_layout(words, cols, rows, decoys, rng)
        if layout:
            valid += 1
            if best is None or layout[0] > best[0]:
                best = layout
            if valid == 40:
                break
    if best is None:
        raise SystemExit(f"{level_id}: no layout found")
    _, board, paths = best
    order = [(r, c) for r in range(rows) for c in range(cols)]
    index_of = {cell: i for i, cell in enumerate(order)}
    tiles = []
    for r, c in order:
        x = round((c - (cols - 1) / 2) * pitch)
        y = round((r - (rows - 1) / 2) * pitch)
        tiles.append({"x": x, "y": y, "letter": board.get((r, c), "")})
    level = {"id": level_id}
    if tile != DEFAULT_TILE:
        level["tileSize"] = tile
    level["tiles"] = tiles
    level["words"] = [{"word": w, "path": [index_of[c] for c in paths[w]]} for w in words]
    return level


def dump(levels):
    """JSON with one tile or word per line, so diffs of the content stay readable."""
    out = ["{", f'  "tileSize": {DEFAULT_TILE},', '  "levels": [']
    for li, level in enumerate(levels):
        out.append("    {")
        out.append(f'      "id": {json.dumps(level["id"])},')
        if "tileSize" in level:
            out.append(f'      "tileSize": {level["tileSize"]},')
        out.append('      "tiles": [')
        tiles = level["tiles"]
        for ti, t in enumerate(tiles):
            comma = "," if ti + 1 < len(tiles) else ""
            out.append(f"        {json.dumps(t, ensure_ascii=False)}{comma}")
        out.append("      ],")
        out.append('      "words": [')
        words = level["words"]
        for wi, w in enumerate(words):
            comma = "," if wi + 1 < len(words) else ""
            out.append(f"        {json.dumps(w, ensure_ascii=False)}{comma}")
        out.append("      ]")
        out.append("    }" + ("," if li + 1 < len(levels) else ""))
    out.append("  ]")
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent.parent / "content/game1.json"
    levels = [build_level(i, *spec) for i, spec in enumerate(LEVELS)]
    out.write_text(dump(levels), encoding="utf-8")
    print(f"wrote {len(levels)} levels to {out}")


if __name__ == "__main__":
    main()
