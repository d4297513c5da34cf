#!/usr/bin/python3
"""Gives the web's cut-down font a name of our own, and says so in its licence.

The font's licence (SIL OFL 1.1) reserves its names for unmodified copies, and
a subset is a modified version: every name record that holds a reserved name
is renamed or, where it is no name (the trademark line, the description),
dropped. The copyright and licence records stay. Only the name table changes,
so every glyph renders as before.

    rename-font.py FONT LICENCE   (both rewritten in place)
"""
import sys

from fontTools.ttLib import TTFont

FAMILY = "Quillmoor Sans"
RESERVED = ("Liberation", "Arimo", "Tinos", "Cousine")


def rename(path):
    font = TTFont(path)
    table = font["name"]
    style = table.getDebugName(2) or "Regular"
    version = (table.getDebugName(5) or "").replace("Version ", "")
    names = {
        1: FAMILY,
        3: f"{FAMILY} {style} {version} subset".replace("  ", " "),
        4: f"{FAMILY} {style}" if style != "Regular" else FAMILY,
        6: (FAMILY + "-" + style).replace(" ", ""),
        16: FAMILY,
        17: style,
        18: FAMILY,
        21: FAMILY,
    }
    kept = []
    for record in table.names:
        if record.nameID in names:
            record.string = names[record.nameID]
        elif any(word in record.toUnicode() for word in RESERVED):
            continue
        kept.append(record)
    table.names = kept
    left = [r.nameID for r in table.names if any(w in r.toUnicode() for w in RESERVED)]
    if left:
        sys.exit(f"rename-font: reserved names remain in name records {left}")
    font.save(path)


def relabel(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n", 1)
    head = (
        f"fonts/arial.ttf is {FAMILY}: Liberation Sans Regular (LiberationSans-Regular.ttf) cut down to\n"
        "the glyphs the game shows, and renamed, as the licence below asks of a modified version\n"
        "(it reserves the name Liberation for unmodified copies). Its copyright and licence stand."
    )
    if not lines[0].startswith("fonts/arial.ttf is"):
        sys.exit(f"rename-font: {path} does not start with the line that names the font")
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + "\n" + (lines[1] if len(lines) > 1 else ""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rename(sys.argv[1])
    relabel(sys.argv[2])
