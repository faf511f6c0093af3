#!/usr/bin/env python3
"""Writes the game's two fonts cut down to the glyphs it can show: printable ASCII and Latin-1 (what a player
can type), combining accents, common punctuation, and every other character found in the authored data and the
source. Every layout feature is kept: the text library shapes with them (kerning, ligatures, marks).

  subset_fonts.py OUT_DIR SOURCE_DIR
"""
import glob
import os
import subprocess
import sys

FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF"]
FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]


def find_font(name):
    for folder in FONT_DIRS:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return path
    sys.exit(f"subset_fonts.py: {name} not found (the fonts-dejavu-core package installs it)")


def characters(source_dir):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars |= set(chr(c) for c in range(0xA0, 0x100))
    chars |= set(chr(c) for c in range(0x2010, 0x2028))  # dashes, quotes, bullet, ellipsis
    # The combining accents of the shipped languages' letters (grave, acute, circumflex, tilde, diaeresis, ring,
    # cedilla), which some keyboards type after the letter and the text library places on it, and the fi and
    # fl ligatures' own code points (their glyphs stay anyway, for the shaping that forms them).
    chars |= {"\u0300", "\u0301", "\u0302", "\u0303", "\u0308", "\u030A", "\u0327"}
    chars |= {"\uFB01", "\uFB02"}
    patterns = ["assets/**/*.json", "src/**/*.cpp", "src/**/*.h"]
    for pattern in patterns:
        for path in glob.glob(os.path.join(source_dir, pattern), recursive=True):
            with open(path, encoding="utf-8", errors="ignore") as f:
                chars |= set(ch for ch in f.read() if ord(ch) >= 0x20)
    return chars


def main():
    out_dir, source_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    text = "".join(sorted(characters(source_dir)))
    unicodes = ",".join(f"U+{ord(ch):04X}" for ch in text)
    for name in FONTS:
        subprocess.run(["pyftsubset", find_font(name), f"--unicodes={unicodes}", "--layout-features=*",
                        f"--output-file={os.path.join(out_dir, name)}"], check=True)


if __name__ == "__main__":
    main()
