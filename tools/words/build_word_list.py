#!/usr/bin/env python3
"""Builds content/words/words.tsv, the game's own list of Arabic words.

    bash tools/words/fetch_sources.sh build/word-sources
    python3 tools/words/build_word_list.py --sources build/word-sources [--out content/words]

A word is kept when all of these hold:
  - it is in the subtitle frequency list (its rank there is kept), or only its form with the
    article is (it takes that form's rank), or it is a one-word Arabic emoji name (kept without a
    rank);
  - it has 2 to 7 letters, all plain Arabic letters (diacritics and tatweel are stripped first);
  - hunspell's Arabic dictionary accepts it (a weak test on its own: it takes many misspellings
    and random strings, so it is never the only one);
  - it occurs in the OCR model's word list, i.e. it has been seen in real text;
  - it is not a clitic form (and-, the-, with-, his-, ...) of another listed word, unless the
    thesaurus knows it as a word of its own;
  - it is not a spelling without hamza, taa marbuta or alif maqsura of a more frequent listed
    word, unless the thesaurus knows it as written;
  - or else it is in keep.txt, pictures.tsv or themes.tsv (read and found real by a person),
    which no filter but the blocklist overrules;
  - it is not in content/words/blocklist.txt (the hand review: vulgar words and insults,
    religious terms, proper names, dialect, misspellings the rules above miss, and fragments).
Everything dropped is written to build/word-sources/rejected.tsv with its reason, for review.
The part of speech comes from the thesaurus (mythes-ar): n noun, v verb, - unknown.
"""

import argparse
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
HARAKAT = {chr(c) for c in range(0x064B, 0x0653)} | {"\u0670", "\u0640"}  # marks and tatweel
LETTERS = {chr(c) for c in range(0x0621, 0x063B)} | {chr(c) for c in range(0x0641, 0x064B)}
MIN_LEN, MAX_LEN = 2, 7

PROCLITICS = ["وال", "فال", "بال", "كال", "لل", "ال", "و", "ف", "ب", "ل", "ك", "س"]
ENCLITICS = ["هما", "كما", "ها", "هم", "هن", "كم", "كن", "نا", "ني", "ه", "ك", "ي"]


def strip_marks(word):
    return "".join(ch for ch in word if ch not in HARAKAT)


def is_plain(word):
    return MIN_LEN <= len(word) <= MAX_LEN and all(ch in LETTERS for ch in word)


def read_frequency(path):
    ranks = {}
    for rank, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        word = strip_marks(line.strip())
        if word and word not in ranks:
            ranks[word] = rank
    return ranks


def read_thesaurus(path):
    """Every plain word the thesaurus writes, headword or synonym, with its part of speech."""
    pos_of = {}
    tags = {"(اسم)": "n", "(مصدر)": "n", "(فعل)": "v"}
    lines = path.read_text(encoding="utf-8").splitlines()[1:]
    head = None
    for line in lines:
        fields = line.split("|")
        if not line.startswith("("):
            head = strip_marks(fields[0])
            continue
        tag = tags.get(fields[0], "-")
        for word in [head] + [strip_marks(f) for f in fields[1:]]:
            if word and (word not in pos_of or pos_of[word] == "-" or tag == "n"):
                pos_of[word] = tag
    return pos_of


def read_emoji_names(path):
    names = {}
    for node in ET.parse(path).getroot().iter("annotation"):
        if node.get("type") == "tts":
            name = strip_marks((node.text or "").strip())
            if " " not in name:
                names.setdefault(name, node.get("cp"))
    return names


def hunspell_accepts(words):
    run = subprocess.run(["hunspell", "-d", "ar", "-i", "utf-8", "-G"],
                         input="\n".join(words) + "\n", capture_output=True, text=True,
                         encoding="utf-8", check=True)
    return set(run.stdout.split())


def read_blocklist(path):
    """word -> kind; lines are 'word  # kind: why' or a '## kind' heading over a block."""
    blocked = {}
    kind = "other"
    for raw in path.read_text(encoding="utf-8").splitlines():
        line = raw.strip()
        if line.startswith("## "):
            kind = line[3:].split(":")[0].strip()
            continue
        if not line or line.startswith("#"):
            continue
        for word in line.split("#")[0].split():
            blocked[word] = kind
    return blocked


def read_reviewed(folder):
    """Words read and found real that the filters drop: keep.txt, the picture and theme words."""
    words = set()
    for raw in (folder / "keep.txt").read_text(encoding="utf-8").splitlines():
        words.update(raw.split("#")[0].split())
    pictures = folder / "pictures.tsv"
    if pictures.exists():
        for raw in pictures.read_text(encoding="utf-8").splitlines():
            if raw and not raw.startswith("#"):
                words.add(raw.split("\t")[0])
    themes = folder / "themes.tsv"
    if themes.exists():
        for raw in themes.read_text(encoding="utf-8").splitlines():
            if raw and not raw.startswith("#"):
                words.update(raw.split("\t")[1].split())
    return words


def spelling_variants(word):
    """Spellings a careless writer collapses into this one."""
    out = set()
    if word.endswith("ه"):
        out.add(word[:-1] + "ة")
    if word.endswith("ي"):
        out.add(word[:-1] + "ى")
    if word.endswith("ى"):
        out.add(word[:-1] + "ي")
    for i, ch in enumerate(word):
        swaps = {"ا": "أإآ", "و": "ؤ", "ي": "ئ", "ه": "ة"}.get(ch, "")
        if ch == "ه" and i != len(word) - 1:
            swaps = ""
        for other in swaps:
            out.add(word[:i] + other + word[i + 1:])
    out.discard(word)
    return out


def clitic_stem(word, rank, ranks, known):
    """The more frequent listed word that this one is a clitic form of, if any.

    A plain letter at the front may be a clitic or part of the word (و in ورقة, ك in كتاب), so
    those count only when the bare stem is the more frequent word; the article always counts.
    """
    def more_frequent(stem):
        return stem in ranks and (rank is None or ranks[stem] < rank)

    for pre in PROCLITICS:
        rest = word[len(pre):]
        if not word.startswith(pre) or len(rest) < 2:
            continue
        if pre.endswith("ال") or pre == "لل":
            if rest in known:
                return rest
        elif more_frequent(rest):
            return rest
    for suf in ENCLITICS:
        rest = word[:-len(suf)]
        if not word.endswith(suf) or len(rest) < 2:
            continue
        if more_frequent(rest):
            return rest
        # taa marbuta turns into taa before a suffix: سيارتك -> سيارة
        if rest.endswith("ت") and more_frequent(rest[:-1] + "ة"):
            return rest[:-1] + "ة"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sources", type=Path, default=REPO / "build" / "word-sources")
    parser.add_argument("--out", type=Path, default=REPO / "content" / "words")
    args = parser.parse_args()

    ranks = read_frequency(args.sources / "frequency" / "arabic.txt")
    thesaurus = read_thesaurus(Path("/usr/share/mythes/th_ar_SA_v2.dat"))
    emoji_names = read_emoji_names(Path("/usr/share/unicode/cldr/common/annotations/ar.xml"))
    seen_in_text = set(
        (args.sources / "ocr" / "ara.words").read_text(encoding="utf-8").split())
    blocked = read_blocklist(args.out / "blocklist.txt")
    reviewed = read_reviewed(args.out)

    candidates = {w: r for w, r in ranks.items() if is_plain(w)}
    # Subtitles say "the sky" more than "sky": a noun the list only holds with the article takes
    # the rank of that form, so it counts as common too (it still has to pass every filter).
    borrowed = {}
    for word, rank in ranks.items():
        bare = word[2:]
        if word.startswith("ال") and is_plain(bare) and bare not in ranks:
            if bare not in borrowed or rank < borrowed[bare]:
                borrowed[bare] = rank
    candidates.update(borrowed)
    for name in list(emoji_names) + sorted(reviewed):
        if is_plain(name) and name not in candidates:
            candidates[name] = None
    accepted = hunspell_accepts(sorted(candidates))
    known = set(ranks) | set(borrowed) | set(thesaurus) | set(emoji_names)
    # Names, dialect and interjections make poor stems (ديك is no clitic form of دي); other
    # blocked words stay stems, so the forms of a blocked word (قتلته, بسببك) go with it.
    poor_stems = {"name", "dialect", "interjection"}
    stems = {w: r for w, r in list(ranks.items()) + list(borrowed.items())
             if blocked.get(w) not in poor_stems}

    rejected = []
    kept = []
    for word, rank in sorted(candidates.items(), key=lambda kv: (kv[1] is None, kv[1] or 0, kv[0])):
        reason = None
        if word in blocked:
            reason = "blocklist:" + blocked[word]
        elif word in reviewed:
            pass
        elif word not in accepted:
            reason = "hunspell"
        elif word not in seen_in_text:
            reason = "unseen"
        elif word not in thesaurus:
            stem = clitic_stem(word, rank, stems, known)
            better = [v for v in spelling_variants(word)
                      if v in stems and (rank is None or stems[v] < rank)]
            if better:
                reason = "spelling:" + better[0]
            elif stem:
                reason = "clitic:" + stem
        if reason:
            rejected.append((word, rank, reason))
        else:
            kept.append((word, rank, thesaurus.get(word, "-")))

    args.out.mkdir(parents=True, exist_ok=True)
    with open(args.out / "words.tsv", "w", encoding="utf-8", newline="\n") as out:
        out.write("# Built by tools/words/build_word_list.py; see content/words/README.md.\n")
        out.write("# word\trank\tpos\n")
        for word, rank, pos in kept:
            out.write(f"{word}\t{rank if rank else '-'}\t{pos}\n")
    report = args.sources / "rejected.tsv"
    with open(report, "w", encoding="utf-8", newline="\n") as out:
        for word, rank, reason in rejected:
            out.write(f"{word}\t{rank if rank else '-'}\t{reason}\n")

    by_length = {}
    for word, _, _ in kept:
        by_length[len(word)] = by_length.get(len(word), 0) + 1
    print(f"kept {len(kept)} words; by length: "
          + ", ".join(f"{n}: {by_length[n]}" for n in sorted(by_length)), file=sys.stderr)
    reasons = {}
    for _, _, reason in rejected:
        key = reason.split(":")[0] if not reason.startswith("blocklist") else reason
        reasons[key] = reasons.get(key, 0) + 1
    print("rejected: " + ", ".join(f"{k} {v}" for k, v in sorted(reasons.items())),
          file=sys.stderr)


if __name__ == "__main__":
    main()
