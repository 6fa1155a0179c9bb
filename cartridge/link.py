"""Links the cartridge's object files into its image, and lists its entry points for the translator.

A section named .atXXXXX stands at that ROM offset. Each file's .text goes into the first gap of banks 0 and 1 that
holds it. From these the linker script is written, and the linker refuses any overlap.
"""

import argparse
import re
import subprocess
import sys
from pathlib import Path
from typing import NamedTuple

IMAGE_SIZE = 0x20000
BANK_SIZE = 0x4000
FILLER = 0xFF
# A bank's end is never crossed, and the header area at the end of bank 1 is left alone.
CODE_RANGES = [(0x0000, 0x4000), (0x4000, 0x7FF0)]


class Section(NamedTuple):
    offset: int
    size: int
    file: Path
    name: str


def tool(name, *arguments):
    result = subprocess.run([name, *map(str, arguments)], stdout=subprocess.PIPE, text=True)
    if result.returncode:
        sys.exit(f"cartridge: {Path(name).name} failed")
    return result.stdout


def read_sections(prefix, files):
    """The sections that have a place, and those that need one."""
    fixed, floating = [], []
    for file in files:
        table = tool(prefix + "objdump", "-h", file)
        for name, digits in re.findall(r"^ *\d+ (\S+) +([0-9a-f]+)", table, re.MULTILINE):
            size = int(digits, 16)
            if name.startswith(".at"):
                fixed.append(Section(int(name[3:], 16), size, file, name))
            elif size:
                floating.append(Section(0, size, file, name))
    return fixed, floating


def find_gap(placed, size):
    for start, end in CODE_RANGES:
        for section in sorted(placed):
            if section.offset < start + size and section.offset + section.size > start:
                start = section.offset + section.size
        if start + size <= end:
            return start
    return None


def lay_out(fixed, floating):
    placed = list(fixed)
    for section in floating:
        offset = find_gap(placed, section.size)
        if offset is None:
            sys.exit(f"cartridge: {section.file.name}: no room for {section.size} bytes in banks 0 and 1")
        placed.append(section._replace(offset=offset))
    return sorted(placed)


def linker_script(sections):
    lines = ["SECTIONS {"]
    for section in sections:
        offset = section.offset
        address = offset if offset < 2 * BANK_SIZE else 2 * BANK_SIZE + offset % BANK_SIZE
        lines.append(f'  .at{offset:05X} {address:#x} : AT({offset:#x}) {{ "{section.file}"({section.name}) }}')
    return "\n".join(lines + ["}", ""])


def entry_points(symbols):
    """Lines of "routine ADDRESS name" and "entry ADDRESS", from the marks that the label macros leave."""
    lines = set()
    for digits, kind, name in re.findall(r"^([0-9a-f]+) \w (routine|entry)\.(\w+)$", symbols, re.MULTILINE):
        address = int(digits, 16)
        lines.add((address, f"routine {address:04X} {name}" if kind == "routine" else f"entry {address:04X}"))
    return "".join(line + "\n" for _, line in sorted(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("prefix", help="the path of the Z80 binutils, up to the tool's own name")
    parser.add_argument("image", type=Path, help="the image to write; the other files go beside it")
    parser.add_argument("objects", type=Path, nargs="+")
    arguments = parser.parse_args()
    prefix, image = arguments.prefix, arguments.image
    script, linked = image.with_suffix(".ld"), image.with_suffix(".coff")

    script.write_text(linker_script(lay_out(*read_sections(prefix, arguments.objects))), encoding="utf-8")
    tool(prefix + "ld", "--check-sections", "-T", script, "-o", linked)
    image.with_suffix(".symbols").write_text(entry_points(tool(prefix + "nm", linked)), encoding="utf-8")
    tool(prefix + "objcopy", "-O", "binary", f"--gap-fill={FILLER}", f"--pad-to={IMAGE_SIZE}", linked, image)


if __name__ == "__main__":
    main()
