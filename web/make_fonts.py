#!/usr/bin/python3
"""Writes the web build's fonts: Debian's Noto faces cut down to what the game can show.

The Arabic and Latin faces keep whole blocks, since the words come from content that changes.
The colour emoji face (11 MB whole) keeps only the pictures named somewhere in the content or the
source, so a new picture in either is picked up by the next build.

usage: make_fonts.py FONT_DIR OUT_DIR SCAN_DIR...
"""
import os
import re
import sys

from fontTools import subset

# Only the faces the game ends up using: Kufi has no presentation forms, so titles fall back to
# Naskh Bold, and Sans Regular is always there before Naskh Regular would be asked for.
ARABIC_FACES = ["NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf",
                "NotoNaskhArabic-Bold.ttf"]
LATIN_FACES = ["NotoSans-Regular.ttf", "NotoSans-Bold.ttf"]
EMOJI_FACE = "NotoColorEmoji.ttf"

LATIN = [(0x20, 0x7E), (0xA0, 0xFF), (0x2000, 0x206F), (0x20AC, 0x20AC)]
ARABIC = LATIN + [(0x0600, 0x06FF), (0x0750, 0x077F), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF)]
# Joiners and variation selectors hold emoji sequences together.
EMOJI_GLUE = [0x200D, 0xFE0E, 0xFE0F, 0x20E3]


def ranges(pairs):
    return [c for lo, hi in pairs for c in range(lo, hi + 1)]


def is_picture(c):
    return (0x2190 <= c <= 0x2BFF or 0x1F000 <= c <= 0x1FAFF) or c in (0x00A9, 0x00AE, 0x203C,
                                                                       0x2049, 0x2122, 0x2139)


def pictures_in(scan_dirs):
    found = set()
    for top in scan_dirs:
        for folder, _, names in os.walk(top):
            for name in names:
                if not name.endswith((".json", ".cpp", ".h", ".tsv")):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                found.update(ord(c) for c in text if is_picture(ord(c)))
                for escape in re.findall(r"\\U([0-9A-Fa-f]{8})|\\u([0-9A-Fa-f]{4})", text):
                    c = int(escape[0] or escape[1], 16)
                    if is_picture(c):
                        found.add(c)
    return found


def cut(source, target, codepoints, keep_colour=False):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.drop_tables = [] if keep_colour else options.drop_tables
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepoints)
    subsetter.subset(font)
    subset.save_font(font, target, options)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    font_dir, out_dir, scan_dirs = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    for face in ARABIC_FACES:
        cut(os.path.join(font_dir, face), os.path.join(out_dir, face), ranges(ARABIC))
    for face in LATIN_FACES:
        cut(os.path.join(font_dir, face), os.path.join(out_dir, face), ranges(LATIN))
    pictures = pictures_in(scan_dirs)
    cut(os.path.join(font_dir, EMOJI_FACE), os.path.join(out_dir, EMOJI_FACE),
        sorted(pictures) + EMOJI_GLUE, keep_colour=True)
    total = sum(os.path.getsize(os.path.join(out_dir, f)) for f in os.listdir(out_dir))
    print("web fonts: %d pictures kept; %d fonts, %d bytes in all"
          % (len(pictures), len(os.listdir(out_dir)), total))


if __name__ == "__main__":
    main()
