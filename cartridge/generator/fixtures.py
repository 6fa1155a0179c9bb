"""Data at fixed offsets that belongs to no level: icons, the two fonts, palettes and the circle table."""

import math

import sprites
from rom import VRAM_WRITE, load_entry
from tiles import FONT_TILE, TILE_BYTES, glyph_patterns, pack_planes, planar

CIRCLE_TABLE = 0x06CA
FLASH_COLOURS = 0x10DA
ICON_PALETTES = (0x23FD, 0x1FC9E)
MENU_FONT, MENU_GLYPHS = 0xB305, 59
PACKED_FONT = 0x172B1

FOUR = [(0, 0), (8, 0), (0, 8), (8, 8)]

# Raw tiles that the menus and the arena cut their pictures from: offset, picture, and the cells that are stored.
ICONS = [
    (0x16F11, "cane", [(4, 0), (4, 8)]),
    (0x16F51, "powder", [(0, 0), (0, 8), (8, 8)]),
    (0x16FB1, "seed_green", FOUR),
    (0x17031, "seed_blue", FOUR),
    (0x170B1, "bracelet", [(0, 0), (8, 0), (0, 8)]),
    (0x17111, "cart", FOUR),
    (0x17191, "life", FOUR),
    (0x17211, "skiff_icon", FOUR),
    (0x1C3A9, "shock_wave", [(0, 0)]),
    (0x1C449, "crown", FOUR),
    (0x1C4C9, "shield", [(0, 0), (8, 0), (0, 8)]),
    (0x1D349, "bag", FOUR),
    (0x1DB29, "shot", [(0, 0)]),
    (0x1DCC9, "turret_shots", [(0, 0), (0, 8), (8, 0), (8, 8)]),
    (0x1DD49, "hopper_sit", FOUR),
    (0x1E0A9, "bolt", [(0, 0)]),
    (0x1E0C9, "storm", [(x, y) for y in (0, 8) for x in (0, 8, 16)]),
]

FONT_ENTRY = load_entry(PACKED_FONT, VRAM_WRITE + FONT_TILE * TILE_BYTES, 0)


def circle_table():
    """Sine and cosine over one octant in 64 steps, scaled to 255."""
    return bytes(round(255 * function(step * math.pi / 256)) for step in range(65) for function in (math.sin, math.cos))


def build(rom, gallery):
    for offset, name, cells in ICONS:
        rom.place(offset, planar(sprites.pattern(gallery[name].part(x, y, 8, 8)) for x, y in cells))
    for offset in ICON_PALETTES:
        rom.place(offset, 2 * sprites.colours(0))
    glyphs = glyph_patterns(gallery.font)
    rom.place(MENU_FONT, planar(glyphs[:MENU_GLYPHS], planes=1))
    rom.place(PACKED_FONT, pack_planes(planar(glyphs)))
    rom.symbols["circle_table"] = rom.place(CIRCLE_TABLE, circle_table())
    rom.symbols["flash_colours"] = rom.place(FLASH_COLOURS, bytes([0x33, 0x3F, 0x0F, 0x3C]))
    rom.symbols["TILE_FONT"] = FONT_TILE
