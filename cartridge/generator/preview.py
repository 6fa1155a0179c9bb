"""Sheets of the levels, screens and pictures as PNG files, for whoever edits the sources."""

import struct
import zlib

from gallery import COLOURS
from maps import COLUMNS, ROWS
from tiles import FLIP_X, FLIP_Y, FONT_TILE, flip, glyph_patterns

PAPER = 0x15
SCREENS_ACROSS = 6


class Sheet:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray([PAPER]) * (width * height)

    def tile(self, left, top, word, patterns, colours):
        pattern = flip(patterns[word & 0x1FF], word & (FLIP_X | FLIP_Y))
        for y in range(8):
            at = (top + y) * self.width + left
            self.pixels[at:at + 8] = bytes(colours[index] for index in pattern[8 * y:8 * y + 8])

    def picture(self, left, top, picture):
        for x, y in picture.points():
            if picture.rows[y][x] in COLOURS and left + x < self.width and 0 <= top + y < self.height:
                self.pixels[(top + y) * self.width + left + x] = COLOURS[picture.rows[y][x]]

    def save(self, path):
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        rows = b"".join(b"\0" + self.pixels[at:at + self.width] for at in range(0, len(self.pixels), self.width))
        palette = bytes(85 * (colour >> shift & 3) for colour in range(64) for shift in (0, 2, 4))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 3, 0, 0, 0)
        path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette)
                         + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def grid_sheet(count, across):
    """A sheet for that many screens, and the top-left corner of each."""
    sheet = Sheet(256 * min(count, across), 196 * -(-count // across))
    return sheet, [(256 * (i % across), 196 * (i // across)) for i in range(count)]


def level_sheet(level):
    screens = [screen for _, screen in sorted(level.screens.items(), key=lambda item: item[0][::-1])]
    sheet, corners = grid_sheet(len(screens), len(level.row(0)) if level.shape == "castle" else SCREENS_ACROSS)
    colours = level.look.palette.colours()
    for screen, (left, top) in zip(screens, corners):
        for i in range(COLUMNS * ROWS):
            x, y = left + 16 * (i % COLUMNS), top + 16 * (i // COLUMNS)
            for quarter, word in enumerate(screen.blocks[i].words):
                sheet.tile(x + 8 * (quarter % 2), y + 8 * (quarter // 2), word, level.look.tiles.patterns, colours)
    return sheet


def screen_sheet(screens, font):
    sheet, corners = grid_sheet(len(screens), 4)
    for screen, (left, top) in zip(screens, corners):
        patterns = dict(enumerate(glyph_patterns(font), FONT_TILE)) | screen.tile_set.patterns
        rows = [(0, y, screen.cells[32 * y:32 * y + 32]) for y in range(24)]
        for label, overlays in screen.overlays.items():
            rows += [row for overlay in overlays[:1 if label == "level_names" else None] for row in overlay]
        for column, row, cells in rows:
            for x, word in enumerate(cells, column):
                sheet.tile(left + 8 * x, top + 8 * row, word, patterns, screen.colours.colours())
    return sheet


def sprite_sheet(gallery):
    pictures = [gallery[name] for name, section in gallery.sections.items()
                if any(file in section.where for file in ("hero", "creatures", "things"))]
    pictures = [picture for picture in pictures if max(picture.width, picture.height) <= 32]
    sheet = Sheet(16 * 30, 34 * (len(pictures) // 16 + 1))
    for i, picture in enumerate(pictures):
        sheet.picture(30 * (i % 16) + 2, 34 * (i // 16) + 1, picture)
    return sheet


def write(folder, gallery, levels, screens):
    folder.mkdir(parents=True, exist_ok=True)
    for level in levels:
        level_sheet(level).save(folder / f"level_{level.number:02}.png")
    screen_sheet(list(screens.values()), gallery.font).save(folder / "screens.png")
    sprite_sheet(gallery).save(folder / "sprites.png")
