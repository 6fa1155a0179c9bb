"""The text boxes and the ending's lines. Both have fixed places and sizes, so that they can be blanked in place."""

import textwrap

from rom import words
from sources import by_name, read_sections
from tiles import text_tiles

SOURCE = by_name(read_sections("text/messages.txt"))
MESSAGE_COUNT = 22
POINTERS, TEXTS = 0x7F50, 0x7200
WINDOW_COLUMNS, WINDOW_ROWS = 24, 4
ENDING, ENDING_LINES = 0x7A60, 6
ENDING_COLUMN, ENDING_WIDTH = 2, 28


def ending_lines():
    """(ROM offset, name-table row, text) of each line."""
    section = SOURCE["ending"]
    section.require(len(section.lines) == ENDING_LINES, f"needs {ENDING_LINES} lines")
    section.require(max(map(len, section.lines)) <= ENDING_WIDTH, f"has a line longer than {ENDING_WIDTH}")
    return [(ENDING + 2 * ENDING_WIDTH * i, 3 + 2 * i, text) for i, text in enumerate(section.lines)]


def build(rom):
    """Gives the lines of the exported message table."""
    section, table, pointers = SOURCE["messages"], [], []
    section.require([row[0] for row in section.rows()] == [str(n + 1) for n in range(MESSAGE_COUNT)],
                    f"must be numbered 1 to {MESSAGE_COUNT}")
    offset = TEXTS
    for number, *text in section.rows():
        lines = textwrap.wrap(" ".join(text), WINDOW_COLUMNS)
        section.require(len(lines) <= WINDOW_ROWS, f"{number} does not fit the window")
        lines = [""] * ((WINDOW_ROWS - len(lines)) // 2) + lines
        window = "".join(line.center(WINDOW_COLUMNS) for line in lines).ljust(WINDOW_COLUMNS * WINDOW_ROWS)
        pointers.append(rom.place(offset, bytes(text_tiles(window)) + b"\0"))
        table.append(("message", number, f"{offset:#x}", WINDOW_COLUMNS, WINDOW_ROWS, " ".join(text)))
        offset += len(window) + 1
    rom.place(POINTERS, words(pointers))
    for line, (offset, row, text) in enumerate(ending_lines()):
        rom.place(offset, words(text_tiles(text.center(ENDING_WIDTH))))
        table.append(("ending", line, f"{offset:#x}", ENDING_COLUMN, row, text))
    return ["\t".join(map(str, row)) for row in table]
