#!/usr/bin/env python3
"""Lays out the grid-puzzle levels and writes content/game2.json.

Every level is a 6 x 6 grid (row 0 at the top, column 0 on the right) with cell number
(row + 1) * 10 + (column + 1) in every level, since the game's line and character objects are
shared by all levels. Each word becomes a run of touching cells (diagonal steps allowed); the
other cells get decoy letters or stay blank. A layout is kept only if every word can be spelled
on exactly one set of cells and no insult or unsuitable word of the blocklist can be traced.
Early levels keep words straight and read along the row or down the column; later ones bend
them. The output is the artifact; build/content_check has the last word.

    python3 tools/make_game2_levels.py [OUT]   (default: content/game2.json)
"""

import json
import random
import subprocess
import sys
from pathlib import Path

from blocked_words import offensive_words

# Insults and unsuitable words no grid may let be traced, even by chance.
OFFENSIVE = offensive_words(Path(__file__).resolve().parents[1])

ROWS = COLS = 6
CELL_SIZE = 160
EMOJI_FONT = Path("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf")

# (id, blank cells, [(word, picture), ...]). Blanks thin out as the levels grow.
LEVELS = [
    ("g2-001", 12, [("قطة", "🐱"), ("كلب", "🐶"), ("سمكة", "🐟")]),
    ("g2-002", 10, [("تفاحة", "🍎"), ("موز", "🍌"), ("عنب", "🍇")]),
    ("g2-003", 8, [("شمس", "☀️"), ("قمر", "🌙"), ("نجمة", "⭐"), ("سحابة", "☁️")]),
    ("g2-004", 6, [("سيارة", "🚗"), ("طائرة", "✈️"), ("سفينة", "🚢"), ("قطار", "🚆")]),
    ("g2-005", 6, [("حصان", "🐎"), ("جمل", "🐪"), ("بقرة", "🐄"), ("خروف", "🐑")]),
    ("g2-006", 4, [("بطيخ", "🍉"), ("ليمون", "🍋"), ("كرز", "🍒"), ("فراولة", "🍓"),
                   ("برتقال", "🍊")]),
    ("g2-007", 4, [("بيت", "🏠"), ("باب", "🚪"), ("كرسي", "🪑"), ("مفتاح", "🔑"),
                   ("ساعة", "⌚")]),
    ("g2-008", 4, [("شجرة", "🌳"), ("وردة", "🌹"), ("نخلة", "🌴"), ("صبار", "🌵"),
                   ("فطر", "🍄")]),
    ("g2-009", 2, [("عصفور", "🐦"), ("بطة", "🦆"), ("بومة", "🦉"), ("ديك", "🐓"),
                   ("نسر", "🦅")]),
    ("g2-010", 2, [("أسد", "🦁"), ("فيل", "🐘"), ("قرد", "🐒"), ("نمر", "🐯"),
                   ("زرافة", "🦒"), ("ثعلب", "🦊")]),
    ("g2-011", 0, [("كتاب", "📖"), ("قلم", "✏️"), ("جرس", "🔔"), ("هدية", "🎁"),
                   ("بالون", "🎈"), ("كرة", "⚽")]),
    ("g2-012", 0, [("حوت", "🐋"), ("دلفين", "🐬"), ("سلحفاة", "🐢"), ("أخطبوط", "🐙"),
                   ("ضفدع", "🐸"), ("تمساح", "🐊")]),
    ("g2-013", 0, [("أرنب", "🐰"), ("فأر", "🐭"), ("ذئب", "🐺"), ("دجاجة", "🐔"),
                   ("نحلة", "🐝")]),
    ("g2-014", 0, [("جزر", "🥕"), ("ذرة", "🌽"), ("بصل", "🧅"), ("ثوم", "🧄"),
                   ("خيار", "🥒"), ("فلفل", "🌶️")]),
    ("g2-015", 0, [("قميص", "👕"), ("فستان", "👗"), ("حذاء", "👞"), ("قبعة", "🎩"),
                   ("جورب", "🧦"), ("وشاح", "🧣")]),
    ("g2-016", 0, [("حافلة", "🚌"), ("دراجة", "🚲"), ("شاحنة", "🚚"), ("قارب", "⛵"),
                   ("صاروخ", "🚀"), ("جرار", "🚜")]),
    ("g2-017", 0, [("مطر", "🌧️"), ("ثلج", "❄️"), ("برق", "⚡"), ("بركان", "🌋"),
                   ("جبل", "⛰️"), ("موجة", "🌊")]),
    ("g2-018", 0, [("خبز", "🍞"), ("جبن", "🧀"), ("بيضة", "🥚"), ("عسل", "🍯"),
                   ("حليب", "🥛"), ("قهوة", "☕")]),
    ("g2-019", 0, [("مطرقة", "🔨"), ("مقص", "✂️"), ("منشار", "🪚"), ("فأس", "🪓"),
                   ("سلم", "🪜"), ("مسطرة", "📏")]),
    ("g2-020", 0, [("فراشة", "🦋"), ("نملة", "🐜"), ("عنكبوت", "🕷️"), ("حلزون", "🐌"),
                   ("خفاش", "🦇"), ("طاووس", "🦚")]),
]

# Letters that look alike, to make decoys that tempt.
LOOKALIKES = [
    "بتثن", "جحخ", "دذ", "رز", "سش", "صض", "طظ", "عغ", "فق", "هة", "ىي", "اأإآ", "ؤو", "ئي",
]

ARABIC_LETTERS = "ءآأؤإئابةتثجحخدذرزسشصضطظعغفقكلمنهوىي"

ALL_STEPS = [(dr, dc) for dr in (-1, 0, 1) for dc in (-1, 0, 1) if dr or dc]


def number(cell):
    return (cell[0] + 1) * 10 + cell[1] + 1


def neighbours(cell):
    r, c = cell
    for dr, dc in ALL_STEPS:
        if 0 <= r + dr < ROWS and 0 <= c + dc < COLS:
            yield (r + dr, c + dc)


def straight_runs(length, free, steps, rng):
    """Every straight run of `length` free cells along one of `steps`, shuffled."""
    options = []
    for r in range(ROWS):
        for c in range(COLS):
            for dr, dc in steps:
                run = [(r + k * dr, c + k * dc) for k in range(length)]
                if all(cell in free for cell in run):
                    options.append(run)
    rng.shuffle(options)
    return options


def snake(length, free, rng):
    """A self-avoiding walk of `length` touching free cells, or None."""
    starts = list(free)
    rng.shuffle(starts)
    for start in starts[:12]:
        path = [start]

        def extend():
            if len(path) == length:
                return True
            options = [n for n in neighbours(path[-1]) if n in free and n not in path]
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


def spelling_sets(word, board, limit=2):
    """The different cell sets on which `word` can be spelled (stops at `limit`)."""
    found = set()

    def walk(path):
        if len(found) >= limit:
            return
        if len(path) == len(word):
            found.add(frozenset(path))
            return
        for n in neighbours(path[-1]):
            if n not in path and board.get(n) == word[len(path)]:
                path.append(n)
                walk(path)
                path.pop()

    for cell, letter in board.items():
        if letter == word[0]:
            walk([cell])
    return found


def diagonals(path):
    """The diagonal steps of a path, each as the frozenset of its two cells."""
    return {frozenset((a, b)) for a, b in zip(path, path[1:]) if a[0] != b[0] and a[1] != b[1]}


def crossing(lines):
    """Whether two diagonal lines cross in the middle of a square of four cells."""
    for line in lines:
        (r1, c1), (r2, c2) = sorted(line)
        if frozenset({(r1, c2), (r2, c1)}) in lines:
            return True
    return False


def bends(path):
    steps = [(b[0] - a[0], b[1] - a[1]) for a, b in zip(path, path[1:])]
    return sum(1 for s, t in zip(steps, steps[1:]) if s != t)


def decoy_pool(words):
    pool = set("".join(words))
    for group in LOOKALIKES:
        if pool & set(group):
            pool |= set(group)
    return sorted(pool)


def blank_order(rng):
    """Cells from the corners inwards, so blanks round the grid off rather than pit it."""
    centre = ((ROWS - 1) / 2, (COLS - 1) / 2)
    cells = [(r, c) for r in range(ROWS) for c in range(COLS)]
    return sorted(cells, key=lambda x: (-(abs(x[0] - centre[0]) + abs(x[1] - centre[1])),
                                        rng.random()))


def try_layout(stage, words, blanks, rng):
    free = {(r, c) for r in range(ROWS) for c in range(COLS)}
    paths = {}
    board = {}

    def unique():
        return all(spelling_sets(w, board) == {frozenset(paths[w])} for w in paths)

    def decent(letter=None):
        # Only words holding the newest letter can have become traceable.
        return not any(spelling_sets(w, board, limit=1) for w in OFFENSIVE
                       if letter is None or letter in w)

    def clear():
        # Crossed lines make it hard to see which word a line belongs to.
        lines = set().union(*(diagonals(p) for p in paths.values()))
        return not crossing(lines) and unique() and decent()

    # Words one at a time, each where it leaves every word so far with one place: adding letters
    # only ever adds spellings, so a clash found now cannot go away later.
    for word in sorted(words, key=len, reverse=True):
        if stage == 0:
            options = straight_runs(len(word), free, [(0, 1), (1, 0)], rng)
        elif stage == 1:
            options = straight_runs(len(word), free, [(0, 1), (1, 0), (1, 1), (1, -1)], rng)
        else:
            # Later words bend; a straight four-letter word is too easy to spot.
            options = [p for p in (snake(len(word), free, rng) for _ in range(20))
                       if p and (len(word) < 4 or bends(p) > 0)]
        for path in options[:40]:
            paths[word] = path
            for cell, letter in zip(path, word):
                board[cell] = letter
            if clear():
                break
            for cell in path:
                del board[cell]
            del paths[word]
        if word not in paths:
            return None
        free -= set(paths[word])

    # Blanks on the cells left over, from the corners in.
    for cell in [cell for cell in blank_order(rng) if cell in free][:blanks]:
        free.discard(cell)
    lettered = set(board) | free

    # Decoys one at a time, each kept only if every word still has one place; adding letters
    # only ever adds spellings, so the finished grid stays clean. A letter of no word is safe.
    pool = decoy_pool(words)
    safe = sorted(set(ARABIC_LETTERS) - set("".join(words)))
    for cell in sorted(free):
        choices = rng.sample(pool, len(pool))
        for letter in choices:
            board[cell] = letter
            if unique() and decent(letter):
                break
        else:
            board[cell] = rng.choice([x for x in safe if not any(x in w for w in OFFENSIVE)]
                                     or safe)
    if sum(1 for cell in lettered if cell not in board) or len(lettered) != ROWS * COLS - blanks:
        return None
    assert set(board) == lettered
    return sum(bends(paths[w]) for w in words), board, paths


def build_level(index, level_id, blanks, answers):
    words = [w for w, _ in answers]
    stage = 0 if index < 2 else 1 if index < 4 else 2
    rng = random.Random(f"{level_id}:{'،'.join(words)}")
    best = None
    valid = 0
    for _ in range(50000):
        layout = try_layout(stage, words, blanks, rng)
        if layout:
            valid += 1
            if best is None or layout[0] > best[0]:
                best = layout
            if valid == 30:
                break
    if best is None:
        raise SystemExit(f"{level_id}: no layout found")
    _, board, paths = best
    return {
        "id": level_id,
        "rows": ROWS,
        "cols": COLS,
        "cells": [[board.get((r, c), "") for c in range(COLS)] for r in range(ROWS)],
        "numbers": [[number((r, c)) for c in range(COLS)] for r in range(ROWS)],
        "allAnswersNumber": len(answers),
        "answers": [{"word": w, "cells": [number(c) for c in paths[w]], "picture": p}
                    for w, p in answers],
    }


def check_pictures_in_font():
    """Every picture's emoji must be drawn by Noto Color Emoji; skipped without the font."""
    if not EMOJI_FONT.exists():
        print(f"note: {EMOJI_FONT} not found, pictures not checked against it")
        return
    charset = subprocess.run(["fc-query", "--format=%{charset}", str(EMOJI_FONT)],
                             capture_output=True, text=True, check=True).stdout.split()
    ranges = []
    for part in charset:
        low, _, high = part.partition("-")
        ranges.append((int(low, 16), int(high or low, 16)))
    for level_id, _, answers in LEVELS:
        for word, picture in answers:
            base = ord(picture[0])
            if not any(low <= base <= high for low, high in ranges):
                raise SystemExit(f"{level_id}: {word} {picture} is not in {EMOJI_FONT.name}")


def dump(levels):
    """JSON with one grid row or answer per line, so diffs of the content stay readable."""
    def rows(grid):
        return ",\n".join("        " + json.dumps(row, ensure_ascii=False) for row in grid)

    out = ["{", f'  "cellSize": {CELL_SIZE},', '  "levels": [']
    for li, level in enumerate(levels):
        out.append("    {")
        out.append(f'      "id": {json.dumps(level["id"])},')
        out.append(f'      "rows": {level["rows"]},')
        out.append(f'      "cols": {level["cols"]},')
        out.append('      "cells": [')
        out.append(rows(level["cells"]))
        out.append("      ],")
        out.append('      "numbers": [')
        out.append(rows(level["numbers"]))
        out.append("      ],")
        out.append(f'      "allAnswersNumber": {level["allAnswersNumber"]},')
        out.append('      "answers": [')
        answers = level["answers"]
        out.append(",\n".join("        " + json.dumps(a, ensure_ascii=False) for a in answers))
        out.append("      ]")
        out.append("    }" + ("," if li + 1 < len(levels) else ""))
    out.append("  ]")
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    default = Path(__file__).parent.parent / "content/game2.json"
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    check_pictures_in_font()
    levels = [build_level(i, *spec) for i, spec in enumerate(LEVELS)]
    out.write_text(dump(levels), encoding="utf-8")
    print(f"wrote {len(levels)} levels to {out}")


if __name__ == "__main__":
    main()
