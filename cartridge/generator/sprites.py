"""Sprite layouts and animations in bank 2, the hero's tile sets in bank 4, and the tiles of everything else."""

from rom import VRAM_WRITE, load_entry, words
from sources import SourceError, by_name, read_sections, split_options
from tiles import FLIP_X, TILE_BYTES, Palette, TileSet, flip, planar

SOURCE = by_name(read_sections("art/sprites.txt"))
PALETTE = Palette("art/sprites.txt", SOURCE["palette"].lines[0])
PLAYER_ENTRIES = range(8, 12)  # the arena puts its players' colours here
DARK_BORDER = 5  # the border of a darkened screen: BORDER_DARK in code/include/console.inc
SIDES = ("left", "right")
FIRST_SPRITE_TILE = 256

HERO_DIRECTORY = 0x10000
HERO_SETS = 48
HERO_PIECES = 12  # so the hero's tile set takes the first twelve sprite tiles, and the creatures may have the next
HERO_PLANES = 3
FIST_PLACE = (15, 12)

CART_TILES, CART_COPY = range(17, 31), 0x1D429
DEBRIS_TILE = 62
GOAL_TILE, GOAL_TILES = 189, 0x1F0A9
GOAL_CELLS = [(4, 0), (2, 8), (10, 8)]
# The arena alone shows the ghost, and draws tile t of its layouts with the level's pattern t + 108: its tiles lie
# where the arena leaves the level's patterns alone.
GHOST_TILES, GHOST_SHOWN_AT = range(140, 154), 108
# The menus cut their quit icon from the ghost's first layout facing right, reading its tiles straight from the ROM:
# the seven tiles facing right lie here, and the seven after them in the ghost's tile numbers are the same turned.
GHOST_FACING_RIGHT, GHOST_TURNED = 0x1EFC9, 7

# What is looked up by address from outside the program: the layouts of a pose, and whole animations.
FIXED_LAYOUTS = {
    "hero_stand_left": [0x90A7], "hero_stand_right": [0x90BC], "hero_crouch_left": [0x8DA7],
    "hero_crouch_right": [0x8DBC], "hero_punch_left": [0x8DD1], "hero_punch_right": [0x8DE9],
    "hero_air_left": [0x8F00], "hero_air_right": [0x8F15], "hero_bike_right": [0x8F2A, 0x8F45],
    "hero_boat_right": [0x9152], "ball_right": [0x84E3],
}
FIXED_ANIMATIONS = {
    "hero_walk_left": 0x8CEB, "hero_walk_right": 0x8CF4, "hero_skiff_left": 0x8D07, "hero_skiff_right": 0x8D10,
    "hero_out_right": 0x8D23, "puff_right": 0x8170, "patroller_left": 0x826B, "patroller_right": 0x8286,
    "spiky_right": 0x85A6, "wave_flier_right": 0x8BBD, "ghost_left": 0x8C2A, "ghost_right": 0x8C6C,
}


def colours(backdrop):
    """The sprite half of a palette. Its entry 0 is the border, which takes the backdrop's colour."""
    if PALETTE.colours()[DARK_BORDER] != 0:
        raise SourceError(f"art/sprites.txt: entry {DARK_BORDER}, the border of a darkened screen, must be black")
    return bytes([backdrop]) + PALETTE.colours()[1:]


def pattern(cell):
    indexes = PALETTE.pattern(cell)
    if any(index in PLAYER_ENTRIES for index in indexes):
        raise SourceError("art/sprites.txt: a sprite uses one of the players' palette entries")
    if len(set(indexes)) == 1 and indexes[0] in (1, 15):
        raise SourceError("art/sprites.txt: a plain tile of entry 1 or 15 would be mistaken for a cloud or the sky")
    return indexes


def cut(picture, side, left=0, extra=()):
    """(x, y, pattern) of the cells that hold something. Pictures face right and turn about a body 16 wide."""
    cells = [(left + x, y, cell) for x, y, cell in picture.cells(8) if not cell.is_clear()] + list(extra)
    if side == "left":
        cells = [(8 - x, y, cell.flipped()) for x, y, cell in cells]
    return [(x, y, pattern(cell)) for x, y, cell in cells]


def layout(pieces):
    """Count, a spare byte, the y offsets, then pairs of x offset and tile."""
    return bytes([len(pieces), 0] + [y & 0xFF for _, y, _ in pieces]
                 + [value & 0xFF for x, _, tile in pieces for value in (x, tile)])


def add_animation(rom, name, side, layouts):
    key = f"{name}_{side}"
    if key in FIXED_LAYOUTS:
        addresses = [rom.place(offset, data) for offset, data in zip(FIXED_LAYOUTS[key], layouts, strict=True)]
    else:
        addresses = [rom.store(2, data) for data in layouts]
    table = bytes([len(addresses)]) + words(addresses)
    fixed = FIXED_ANIMATIONS.get(key)
    rom.symbols[f"anim_{key}"] = rom.place(fixed, table) if fixed else rom.store(2, table)
    if side == "right":
        rom.symbols[f"anim_{name}"] = rom.symbols[f"anim_{key}"]
        rom.symbols[f"layout_{name}"] = addresses[0]


def animations(section, gallery, turns):
    """(name, side, the pieces of each frame) of every line of a section."""
    for row in section.rows():
        (name, *frames), options = split_options(row)
        fist = [(*FIST_PLACE, gallery[options["fist"]])] if "fist" in options else []
        for side in SIDES:
            facing = side if turns or options.get("turns") == "yes" else "right"
            yield name, side, [cut(gallery[frame], facing, int(options.get("x", 0)), fist) for frame in frames]


def add_hero(rom, gallery):
    """Each frame of the hero names a tile set, which the program copies to the first sprite tiles."""
    section, sets = SOURCE["hero"], []

    def hero_layout(pieces):
        section.require(len(pieces) <= HERO_PIECES, f"has a frame of more than {HERO_PIECES} tiles")
        section.require(max(max(tile) for _, _, tile in pieces) < 1 << HERO_PLANES, "uses a colour above entry 7")
        tiles = [rom.store(4, planar([tile], HERO_PLANES)) for _, _, tile in pieces]
        tile_set = rom.store(4, bytes([len(tiles)]) + words(tiles))
        if tile_set not in sets:
            sets.append(tile_set)
        return bytes([1 + sets.index(tile_set)]) + layout([(x, y, i) for i, (x, y, _) in enumerate(pieces)])

    for name, side, frames in animations(section, gallery, turns=True):
        add_animation(rom, f"hero_{name}", side, [hero_layout(pieces) for pieces in frames])
    section.require(len(sets) < HERO_SETS, f"needs more than {HERO_SETS - 1} tile sets")
    rom.place(HERO_DIRECTORY, words(sets[:1] + sets))  # set 0 means "none loaded yet"


def add_goal(rom, gallery):
    """The goal is loaded straight from its three tiles, so that another food can be put in their place."""
    rom.place(GOAL_TILES, planar(pattern(gallery["dumpling"].part(x, y, 8, 8)) for x, y in GOAL_CELLS))
    for side in SIDES:
        add_animation(rom, "goal", side, [layout([(x, y, GOAL_TILE + i) for i, (x, y) in enumerate(GOAL_CELLS)])])
    return load_entry(GOAL_TILES, VRAM_WRITE + (FIRST_SPRITE_TILE + GOAL_TILE) * TILE_BYTES, 3 * TILE_BYTES)


def add_ghost(rom, gallery, creatures):
    """Facing left, the ghost shows its pictures turned round. Gives the numbers of its tiles among the creatures'."""
    ghost = TileSet("the ghost", GHOST_TILES, flips=(0,))
    facing_right = []
    for name in ("ghost_1", "ghost_2"):
        for _, _, tile in cut(gallery[name], "right"):
            if tile not in facing_right:
                facing_right.append(tile)
    if len(facing_right) > GHOST_TURNED:
        raise SourceError(f"the ghost: more than {GHOST_TURNED} different tiles facing right")
    ghost.pin(GHOST_TILES.start, facing_right)
    for number, tile in enumerate(facing_right, GHOST_TILES.start + GHOST_TURNED):
        turned = flip(tile, FLIP_X)
        if turned not in ghost.words:  # a tile that is one of them turned is shown as that one
            ghost.pin(number, [turned])
    rom.place(GHOST_FACING_RIGHT, planar(facing_right))
    for side in SIDES:
        frames = [[(x, y, ghost.word(tile) - GHOST_SHOWN_AT) for x, y, tile in cut(gallery[name], side)]
                  for name in ("ghost_1", "ghost_2")]
        add_animation(rom, "ghost", side, [layout(pieces) for pieces in frames])
    for number, tile in ghost.patterns.items():
        creatures.pin(number, [tile])
    return sorted(ghost.patterns)


def add_creatures(rom, gallery):
    """One set of tiles serves every level, so any creature works in any look. Every screen loads them; the levels
    where the arena fights load the ghost's. Gives the runs of the creatures' tiles, then those of the ghost's."""
    free = [*range(CART_TILES.start, GOAL_TILE), *range(HERO_PIECES, CART_TILES.start)]
    tiles = TileSet("art/sprites.txt", free, flips=(0,))
    tiles.pin(DEBRIS_TILE, [pattern(gallery[f"debris_{kind}{frame}"]) for kind in "012" for frame in "ab"])
    ghost = add_ghost(rom, gallery, tiles)
    for name, side, frames in animations(SOURCE["creatures"], gallery, turns=False):
        add_animation(rom, name, side, [layout([(x, y, tiles.word(tile)) for x, y, tile in pieces])
                                        for pieces in frames])
    rom.place(CART_COPY, tiles.runs(CART_TILES)[0][1])
    creatures = [(FIRST_SPRITE_TILE + first, data) for start in range(0, GOAL_TILE, 64)
                 for first, data in tiles.runs(set(range(start, start + 64)) - set(ghost))]
    return creatures, [(FIRST_SPRITE_TILE + first, data) for first, data in tiles.runs(ghost)]


def build(rom, gallery):
    """Gives the load entries of the ghost's tiles, for the load lists of the arena's levels. They are sent as they
    are, which is quicker than unpacking them: a level's load may take no longer for them."""
    add_hero(rom, gallery)
    creatures, ghost = add_creatures(rom, gallery)
    entries = rom.tile_entries(creatures) + [add_goal(rom, gallery)]
    rom.symbols["list_sprites"] = rom.load_list(entries)
    ghost_entries = []
    for first, data in ghost:
        command = VRAM_WRITE + first * TILE_BYTES
        if first == FIRST_SPRITE_TILE + GHOST_TILES.start:
            # The tiles facing right are sent from where the icon reads them, and the turned ones after them.
            facing_right = rom.chunks[GHOST_FACING_RIGHT]
            ghost_entries.append(load_entry(GHOST_FACING_RIGHT, command, len(facing_right)))
            command, data = command + len(facing_right), data[len(facing_right):]
        if data:
            ghost_entries.append(rom.raw_entry(command, data))
    return ghost_entries
