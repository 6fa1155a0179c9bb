"""A look is a palette, a set of background tiles, and the pieces that a level's map is drawn with."""

from dataclasses import dataclass

import liquids
from picture import Picture
from sources import by_name, read_sections, split_options
from tiles import BLANK, IN_FRONT, Palette, TileSet

SOURCES = by_name(read_sections("art/looks.txt"))
COMMON = SOURCES.pop("common")
COMMON_COLOURS = "wrkyob"  # palette entries 1 to 6 of every look
COMMON_TILES = range(0, 37)
TERRAIN_TILES = range(37, 53)
SCENERY_TILES = [*range(53, 176), *range(240, 256)]
FIRST_LOOSE_NUMBER = 34  # lower blocks keep their shape when a stage is turned round

# The collision flags (bits 13 to 15) of a block's four words, by the role of its piece.
ROLES = {
    "air": (0, 0, 0, 0), "water": (1, 1, 1, 1), "money": (2, 2, 2, 2), "hazard": (3, 3, 3, 3), "door": (3, 3, 3, 3),
    "solid": (4, 4, 4, 4), "low": (0, 0, 4, 4), "switch": (5, 5, 5, 5), "brick": (6, 6, 6, 6), "box": (7, 7, 7, 7),
    "left_rim": (4, 1, 4, 1), "right_rim": (1, 4, 1, 4),
}


@dataclass(frozen=True)
class Block:
    words: tuple
    number: int = None  # set where the program or the stage generators know the block by its number

    @property
    def flag(self):
        return max(word >> 13 for word in self.words)

    @property
    def solid(self):
        return self.flag >= 4

    @property
    def sunken(self):
        """Solid in its lower half only, so that what stands on it stands half a block lower."""
        return tuple(word >> 13 for word in self.words) == ROLES["low"]


@dataclass
class Piece:
    """What one character of a map stands for. `top` and `ends` replace a single block where its area ends."""
    blocks: dict  # (columns right, rows down): Block
    top: Block = None
    ends: tuple = None


class Look:
    def __init__(self, name, gallery):
        self.name, self.gallery, self.section = name, gallery, SOURCES[name]
        self.animator = liquids.STILL
        self.pieces = {}
        self.palette = Palette(f"look {name}", "")
        self.tiles = TileSet(f"look {name}", [*TERRAIN_TILES, *SCENERY_TILES])
        self.tiles.pin(0, [BLANK])
        own = self.section.rows()
        rows = own[:1] + COMMON.rows() + own[1:]
        self.section.require(own[0][0] == "palette", "must begin with its palette")
        settings = {"palette": self.set_palette, "liquids": self.add_liquids, "tiles": self.pin_tiles}
        for key, *values in rows:
            if key in settings:
                settings[key](*values)
        for key, *values in {row[0]: row for row in rows if row[0] not in settings}.values():
            self.add_piece(key.removeprefix("\\"), values)

    def set_palette(self, backdrop, own=""):
        self.palette = Palette(f"look {self.name}", backdrop + COMMON_COLOURS + own)

    def add_liquids(self, *names):
        self.animator = liquids.LIQUIDS[names[0]].animator
        for name in names:
            liquid = liquids.LIQUIDS[name]
            self.section.require("".join(self.palette.letters[7:]).startswith(liquid.colours),
                                 f"must begin its own colours with {liquid.colours}")
            self.tiles.pin(liquid.first_tile, liquids.frame_patterns(self.gallery, name, COMMON_COLOURS)[0])

    def pin_tiles(self, first, *names):
        self.tiles.pin(int(first), [tile for name in names for tile in self.palette.patterns(self.gallery[name])])

    def add_piece(self, character, values):
        (picture, role, *marks), options = split_options(values)
        self.section.require(len(character) == 1 and role in ROLES, f"cannot make sense of piece {character}")
        front = IN_FRONT if "front" in marks else 0
        piece = self.pieces[character] = Piece(self.cut(picture, role, front))
        if "top" in options:
            piece.top = self.cut(options["top"], options.get("top_role", role), front)[0, 0]
        if "ends" in options:
            piece.ends = tuple(self.cut(options["ends"], role, front, flipped)[0, 0] for flipped in (False, True))

    def cut(self, reference, role, extra, flipped=False):
        """The blocks of `picture` or `picture:number`. The empty ones of a larger picture are left out."""
        name, _, number = reference.partition(":")
        picture = Picture(16, 16) if name == "-" else self.gallery[name]
        cells = (picture.flipped() if flipped else picture).cells(16)
        return {(x // 16, y // 16): Block(self.block_words(cell, role, extra), int(number, 0) if number else None)
                for x, y, cell in cells if len(cells) == 1 or not cell.is_clear()}

    def block_words(self, cell, role, extra):
        return tuple(self.tiles.word(tile) | flag << 13 | extra
                     for tile, flag in zip(self.palette.patterns(cell), ROLES[role]))

    def block(self, character):
        return self.pieces[character].blocks[0, 0]

    def blocks(self):
        """Every block once, in the order of the source."""
        return list(dict.fromkeys(block for piece in self.pieces.values()
                                  for block in (*piece.blocks.values(), piece.top, *(piece.ends or ())) if block))
