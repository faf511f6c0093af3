#!/usr/bin/env python3
"""Writes the Japanese, Korean and Simplified Chinese faces of Noto Sans CJK (regular and bold), each cut down to
the characters its language can show: its own string table, the English one (a missing text falls back to
it), printable ASCII and Latin-1 (numbers and what a player can type) and a few marks the code writes.
Each language gets its own face so that shared Han characters take that language's forms.

  subset_cjk_fonts.py OUT_DIR SOURCE_DIR
"""
import json
import os
import subprocess
import sys

COLLECTIONS = {
    "Regular": ["/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"],
    "Bold": ["/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"],
}
FACES = {"ja": ("JP", "Noto Sans CJK JP"), "ko": ("KR", "Noto Sans CJK KR"), "zh-Hans": ("SC", "Noto Sans CJK SC")}
# Written by code around the translated words: the apple count's sign, dashes, the ellipsis.
MARKS = "\u00d7\u2013\u2014\u2026\u2190\u2192\u2039\u203a\u2605\u2606\u00b7"


def collection(weight):
    for path in COLLECTIONS[weight]:
        if os.path.isfile(path):
            return path
    sys.exit(f"subset_cjk_fonts.py: Noto Sans CJK {weight} not found (the fonts-noto-cjk package installs it)")


def face_index(path, family):
    # fontconfig names each face of the collection; the order is not something to rely on.
    out = subprocess.run(["fc-query", "--format", "%{index}|%{family}\n", path], check=True,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        index, families = line.split("|", 1)
        if family in families.split(","):
            return int(index)
    sys.exit(f"subset_cjk_fonts.py: no face {family} in {path}")


def table_characters(path):
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    chars = set()
    for value in table.values():
        texts = value.values() if isinstance(value, dict) else [value]
        for text in texts:
            chars |= set(text)
    return chars


def main():
    out_dir, source_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    strings = os.path.join(source_dir, "assets", "Strings")
    common = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x100)) | set(MARKS)
    common |= table_characters(os.path.join(strings, "en.json"))
    for language, (suffix, family) in FACES.items():
        chars = common | table_characters(os.path.join(strings, language + ".json"))
        unicodes = ",".join(f"U+{ord(ch):04X}" for ch in sorted(chars) if ord(ch) >= 0x20)
        for weight in COLLECTIONS:
            source = collection(weight)
            output = os.path.join(out_dir, f"NotoSans{suffix}-{weight}.otf")
            subprocess.run(["pyftsubset", source, f"--font-number={face_index(source, family)}",
                            f"--unicodes={unicodes}", "--layout-features=*", "--no-hinting",
                            f"--output-file={output}"], check=True)


if __name__ == "__main__":
    main()
