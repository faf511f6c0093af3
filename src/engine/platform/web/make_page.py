#!/usr/bin/env python3
"""Writes the page around the browser build into its build folder: the shell and its script with the sizes of
the files the loading bar counts, the service worker with the list of files to keep offline and a cache name
that changes whenever one of them does, the manifest and the icon. The page's own texts (page.* in the
game's string tables) are written into its script, so the cover speaks the browser's language before the
game has loaded.

  make_page.py PAGE_DIR BUILD_DIR
"""
import hashlib
import json
import os
import shutil
import sys

PROGRAM = ["velmora.js", "velmora.wasm", "velmora.data"]  # the icons (icon-*.png) are written beside them
STRINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "assets", "Strings")


def page_texts():
    texts = {}
    for name in sorted(os.listdir(STRINGS)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(STRINGS, name), encoding="utf-8") as f:
            table = json.load(f)
        texts[name[:-len(".json")]] = {k: v for k, v in table.items() if k.startswith("page.")}
    return texts


def main():
    page_dir, build_dir = sys.argv[1], sys.argv[2]
    sizes = {}
    digest = hashlib.sha256()
    texts_json = json.dumps(page_texts(), ensure_ascii=False, sort_keys=True).encode()
    digest.update(texts_json)
    for name in PROGRAM:
        with open(os.path.join(build_dir, name), "rb") as f:
            data = f.read()
        sizes[name] = len(data)
        digest.update(data)
    page_files = sorted(os.listdir(page_dir))
    texts = {}
    for name in page_files:
        with open(os.path.join(page_dir, name), "rb") as f:
            data = f.read()
        digest.update(name.encode() + data)
        texts[name] = data
    version = digest.hexdigest()[:16]
    icons = sorted(n for n in os.listdir(build_dir) if n.startswith("icon-") and n.endswith(".png"))
    offline = ["./"] + [n for n in page_files if n != "sw.js"] + icons + PROGRAM
    replacements = {
        b"@VELMORA_SIZES@": json.dumps(sizes).encode(),
        b"@VELMORA_VERSION@": version.encode(),
        b"@VELMORA_OFFLINE_FILES@": json.dumps(offline).encode(),
        b"@VELMORA_TEXTS@": texts_json,
    }
    for name, data in texts.items():
        for key, value in replacements.items():
            data = data.replace(key, value)
        out = os.path.join(build_dir, name)
        with open(out + ".tmp", "wb") as f:
            f.write(data)
        os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
