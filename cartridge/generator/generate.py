"""Turns the cartridge's art, levels, music and text into data for the assembler."""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # the sources' folder stays as it was checked out

import blocks
import fixtures
import keys
import levels
import liquids
import looks
import messages
import music
import preview
import rules
import screens
import sprites
from gallery import Gallery
from maps import read_level
from rom import Rom
from sources import SourceError

NOTICE = "Generated from the sources in cartridge/. Do not edit."


def write_lines(path, lines):
    path.write_text("".join(line + "\n" for line in lines), encoding="utf-8", newline="\n")


def generate(folder, sheets):
    rom, gallery = Rom(), Gallery()
    all_looks = {name: looks.Look(name, gallery) for name in looks.SOURCES}
    all_levels = [read_level(number, all_looks) for number in range(1, levels.LEVEL_COUNT + 1)]
    for level in all_levels:
        rules.check(level)

    # What must lie in one bank comes first; tiles then fill what is left of any bank.
    fixtures.build(rom, gallery)
    liquids.build(rom, gallery, looks.COMMON_COLOURS)
    message_table = messages.build(rom)
    music.build(rom)
    seats = blocks.build(rom, all_looks, all_levels[levels.LEFTWARD_LEVEL - 1].look)
    levels.write_layouts(rom, all_levels, seats)
    ghost_entries = sprites.build(rom, gallery)
    levels.write_looks(rom, all_levels, ghost_entries)
    all_screens = screens.build(rom, gallery, all_levels)

    folder.mkdir(parents=True, exist_ok=True)
    write_lines(folder / "data.s", [f"; {NOTICE}"] + rom.assembly())
    write_lines(folder / "data.inc", [f"; {NOTICE}"] + rom.equates())
    write_lines(folder / "messages.tsv", message_table)
    write_lines(folder / "art_keys.inc", [f"// {NOTICE}"] + keys.initialiser(all_looks))
    if sheets:
        preview.write(sheets, gallery, all_levels, all_screens)
        print("bytes left:", ", ".join(f"{size} in bank {bank}" for bank, size in rom.room_left().items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", type=Path, help="where the generated files go")
    parser.add_argument("--sheets", type=Path, help="also draw every level, screen and sprite into this folder")
    arguments = parser.parse_args()
    try:
        generate(arguments.folder, arguments.sheets)
    except SourceError as error:
        sys.exit(f"cartridge: {error}")


if __name__ == "__main__":
    main()
