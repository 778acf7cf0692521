"""The blocklisted words a level board must not let be traced even by chance (insults and
unsuitable words, see content/words/README.md), for the level-making tools."""

from pathlib import Path

OFFENSIVE_KINDS = {"insult", "unsuitable"}


def offensive_words(repo: Path):
    words = set()
    kind = "other"
    for raw in (repo / "content/words/blocklist.txt").read_text(encoding="utf-8").splitlines():
        if raw.startswith("## "):
            kind = raw[3:].split(":")[0].strip()
        elif not raw.startswith("#") and kind in OFFENSIVE_KINDS:
            words.update(w for w in raw.split("#")[0].split() if len(w) >= 3)
    return sorted(words)
