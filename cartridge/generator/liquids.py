"""The animated tiles. Each liquid has four raw frames in bank 5, which its animator copies over fixed tiles."""

from dataclasses import dataclass

from rom import words
from tiles import TILE_BYTES, Palette, planar

STILL = 0x161F  # the animator that does nothing
SWAY = (0, 1, 2, 3, 2, 1)
FLOW = (0, 1, 2, 3)


@dataclass(frozen=True)
class Liquid:
    animator: int
    frame_table: int
    order: tuple
    frames: int  # ROM offset
    first_tile: int
    colours: str  # what a look must hold from palette entry 7 on


LIQUIDS = {
    "water": Liquid(0x15D2, 0x1620, SWAY, 0x17853, 136, "ai"),
    "swamp": Liquid(0x15DF, 0x162C, SWAY, 0x17953, 70, "gGm"),
    "lava": Liquid(0x15EC, 0x1638, FLOW, 0x17A53, 79, ""),
    "boil": Liquid(0x15F9, 0x1640, FLOW, 0x17BD3, 69, ""),
    "magma": Liquid(0x1612, 0x1648, FLOW, 0x17D53, 90, ""),
}


def frame_patterns(gallery, name, common_colours):
    palette = Palette(name, "." + common_colours + LIQUIDS[name].colours)
    return [palette.patterns(gallery[f"{name}_{frame}"]) for frame in range(1, 5)]


def build(rom, gallery, common_colours):
    for name, liquid in LIQUIDS.items():
        frames = frame_patterns(gallery, name, common_colours)
        start = rom.place(liquid.frames, b"".join(planar(frame) for frame in frames))
        rom.place(liquid.frame_table, words(start + frame * len(frames[0]) * TILE_BYTES for frame in liquid.order))
