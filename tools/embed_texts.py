#!/usr/bin/env python3
"""Turns the language files, the game scripts and the wide glyphs they use into the definitions of text/tables.h.

The file formats are described in docs/formats/languages.md.
"""

import argparse
import hashlib
import re
import subprocess
import sys
from pathlib import Path

# In the order of lang::Language.
LANGUAGES = ["en", "fr", "de", "es", "it", "pt-BR", "pl", "ru", "tr", "ja", "ko", "zh-Hans", "zh-Hant"]

# Everything below this is drawn with the narrow letters.
FIRST_WIDE_CODE = 0x2E80
WIDE_SIZE = 12
BDF_GLYPH = re.compile(r"ENCODING (\d+)\nSWIDTH .*\nDWIDTH (\d+) .*\nBBX .*\nBITMAP\n([0-9A-F\n]*)\nENDCHAR")

ENDING_COLUMNS = 28


def read_texts(path, known_ids):
    """The texts of one file by id; none when the file is missing."""
    texts = {}
    if not path.exists():
        return texts
    for number, line in enumerate(path.read_text(encoding="utf-8-sig").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        name, equals, text = (part.strip(" \t") for part in line.partition("="))
        if not equals or not text:
            sys.exit(f"{path}:{number}: expected ID = text")
        if name not in known_ids:
            sys.exit(f"{path}:{number}: there is no text called {name}")
        if name in texts:
            sys.exit(f"{path}:{number}: {name} is given twice")
        texts[name] = text.replace("\\n", "\n")
    return texts


def read_ids(header):
    """The text ids by number, as the compiler numbers them; None for a number that has no id."""
    body = re.search(r"enum class Id \{(.*?)Count", header.read_text(encoding="utf-8"), re.S).group(1)
    numbers, number = {}, -1
    for name, given in re.findall(r"(\w+)(?:\s*=\s*(\d+))?", re.sub(r"//.*", "", body)):
        number = int(given) if given else number + 1
        if number in numbers:
            sys.exit(f"{header}: {name} and {numbers[number]} are both {number}")
        numbers[number] = name
    return [numbers.get(each) for each in range(number + 1)]


def literal(text):
    if text is None:
        return "nullptr"
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("?", "\\?") + '"'


def text_table(folder, used):
    ids = read_ids(folder / "ids.h")
    lines = ["const char* const kTexts[lang::kLanguageCount][lang::kIdCount]{"]
    for language in LANGUAGES:
        path = folder / "languages" / f"{language}.txt"
        texts = read_texts(path, set(ids) - {None})
        missing = [name for name in ids if name and name not in texts]
        if language == "en" and missing:
            sys.exit(f"{path}: no text for {', '.join(missing)}")
        used.update(*texts.values())
        lines += ["    {", *(f"        {literal(texts.get(name))}," for name in ids), "    },"]
    return lines + ["};"]


def read_layout(path):
    """Where an image keeps its texts: {id: (offset, columns, rows)}, messages and ending lines in their order."""
    layout = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        kind, _, offset, *rest = line.split("\t")
        name = f"{kind.upper()}_{sum(key.startswith(kind.upper()) for key in layout) + 1}"
        layout[name] = (int(offset, 0), *((int(rest[0]), int(rest[1])) if kind == "message" else (ENDING_COLUMNS, 1)))
    return layout


def script_table(scripts, used):
    lines, records = [], []
    for number, (image, layout_file, folder) in enumerate(scripts):
        layout = read_layout(layout_file)
        texts = [read_texts(folder / f"{language}.txt", layout) for language in LANGUAGES]
        used.update(*(text for language in texts for text in language.values()))
        for kind in ("MESSAGE", "ENDING"):
            lines.append(f"static const ScriptText k{kind.title()}{number}[]{{")
            for name, (offset, columns, rows) in layout.items():
                if name.startswith(kind):
                    translations = ", ".join(literal(language.get(name)) for language in texts)
                    lines.append(f"    {{{offset}, {columns}, {rows}, {{{translations}}}}},")
            lines.append("};")
        records.append(f'{{"{hashlib.sha1(image.read_bytes()).hexdigest()}", kMessage{number}, kEnding{number}}}')
    return lines + [f"static const std::array<Script, {len(records)}> kAllScripts{{{{{', '.join(records)}}}}};",
                    "const std::span<const Script> kScripts = kAllScripts;"]


def glyph_table(font, used):
    bdf = subprocess.run(["pcf2bdf", font], check=True, capture_output=True).stdout.decode("latin-1")
    glyphs = []
    for code, width, bitmap in BDF_GLYPH.findall(bdf):
        if int(code) >= FIRST_WIDE_CODE and int(width) == WIDE_SIZE and chr(int(code)) in used:
            rows = ", ".join(f"0x{row}" for row in bitmap.split())
            glyphs.append(f"    {{{int(code):#x}, {{{rows}}}}},")
    return [f"static const std::array<WideGlyph, {len(glyphs)}> kAllWideGlyphs{{{{", *glyphs, "}};",
            "const std::span<const WideGlyph> kWideGlyphs = kAllWideGlyphs;"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("texts", type=Path, help="the folder with ids.h and languages/")
    parser.add_argument("font", help="the 12 x 12 PCF font")
    parser.add_argument("output", type=Path)
    parser.add_argument("--script", nargs=3, type=Path, action="append", default=[],
                        metavar=("IMAGE", "LAYOUT", "TRANSLATIONS"))
    args = parser.parse_args()

    used = set()
    body = text_table(args.texts, used) + script_table(args.script, used) + glyph_table(args.font, used)
    source = ["// Generated by tools/embed_texts.py.", '#include "text/tables.h"',
              "namespace text::tables {", *body, "}"]
    args.output.write_text("\n".join(source) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
