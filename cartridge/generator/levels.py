"""Writes the levels: packed screens with their lists, headers, object lists and the tables indexed by level."""

from dataclasses import dataclass

import sprites
from fixtures import FONT_ENTRY
from looks import COMMON_TILES, SCENERY_TILES, TERRAIN_TILES
from maps import LEGEND
from rules import ARENAS
from rom import BANK_SELECT, BANK_SIZE, address, words
from tiles import pack, pack_planes

LEVEL_COUNT = 17
LEFTWARD_LEVEL = 13
LAYOUT_BANK = 6

HEADERS, OBJECT_TABLES = 0x66D6, 0xB505
OBJECT_AREA = range(0xB529, 0xBEB6)
GROUPS = 0x7102
STARTS, SONGS, VEHICLES, VARIANTS = 0x0DA3, 0x0DC5, 0x0E1F, 0x0E30
TILESET_LOADERS, SPRITE_LOADERS = 0x0E7D, 0x1142
LOAD_LISTS, PALETTES, ANIMATORS, TERRAINS = 0x0D2C, 0x1112, 0x156D, 0xC480

DOWN, LEFT, RIGHT, DESCENT, DIVE, VERTICAL = 0x01, 0x04, 0x08, 0x20, 0x40, 0x80
BOAT, WHIRLSKIFF = 1, 9
FIRST_DESCENT_LIST, FIRST_DIVE_LIST = 6, 16
LEFTWARD_LISTS = 8
CONTROL_BYTES = {"group": 0x82, "goal": 0x84, "fixed": 0x81}  # in the order in which a list holds them


@dataclass
class Plan:
    """How the program finds its way through a level's screens. None stands for no screen, or an empty object list."""
    rows: list
    columns: list  # empty when the level never scrolls vertically
    lists: list  # the screen of each object list
    last_column: int
    flags: int
    start_column: int = 0
    start_row: int = 0
    row_limit: int = 0
    vehicle: int = 0


def plan_row(level):
    row = level.row(0)
    return Plan([row], [], row, len(row) - 1, RIGHT)


def plan_leftward(level):
    row = level.row(0)
    level.section.require(len(row) <= LEFTWARD_LISTS, f"may have {LEFTWARD_LISTS} screens at most")
    return Plan([row], [], [None] * (LEFTWARD_LISTS - len(row)) + row, len(row) - 1, LEFT, start_column=len(row) - 1,
                vehicle=WHIRLSKIFF)


def plan_shaft(level):
    """Row 0 is the run along the bottom; row 1 only gives the load its first screen."""
    shaft = [screen for (column, _), screen in sorted(level.screens.items()) if column == 0]
    bottom = level.row(len(shaft) - 1)
    beside = [[None] * len(shaft)] * (len(bottom) - 1)
    return Plan([bottom, shaft[:1] + shaft[:2]], [shaft] + beside, shaft + bottom[1:], len(bottom) - 1, VERTICAL | DOWN,
                start_row=1, row_limit=len(shaft) - 1)


def pair_columns(upper, lower):
    return [[screen, lower[i] if i < len(lower) else None] for i, screen in enumerate(upper)]


def plan_descent(level):
    """A hole in the floor leads to the start of a second row, whose lists the program numbers from 6."""
    upper, lower = level.row(0), level.row(1)
    level.section.require(len(upper) == FIRST_DESCENT_LIST, f"needs {FIRST_DESCENT_LIST} screens in row 0")
    return Plan([upper, lower], pair_columns(upper, lower), upper + lower, len(upper) - 1, DESCENT | RIGHT, row_limit=1)


def plan_boat(level):
    """A dive's lists are numbered from 16; the stage generator expects them right after the surface's."""
    surface, depths = level.row(0), level.row(1)
    lists = surface + depths
    if len(surface) < FIRST_DIVE_LIST:
        lists += [None] * (FIRST_DIVE_LIST - len(lists)) + depths
    return Plan([surface, depths], pair_columns(surface, depths), lists, len(surface) - 1, DIVE | RIGHT, row_limit=1,
                vehicle=BOAT)


def plan_castle(level):
    """A square of rooms, with one more column and row of the spare room that follows them in the source."""
    size = len(level.row(0))
    spare = level.screens[0, size]
    rows = [level.row(row) + [spare] for row in range(size)] + [[spare] * (size + 1)]
    return Plan(rows, [list(column) for column in zip(*rows)], [room for row in rows[:size] for room in row[:size]],
                size, VERTICAL, start_row=1, row_limit=size)


PLANNERS = {"row": plan_row, "leftward": plan_leftward, "shaft": plan_shaft, "descent": plan_descent,
            "boat": plan_boat, "castle": plan_castle}


def write_layout(rom, plan, numbers):
    """The row table, the column table and their lists, back to back: readers take lengths from the distances."""
    lists = [words(rom.store(LAYOUT_BANK, pack([numbers[block] for block in screen.blocks] if screen else []))
                   for screen in screens) for screens in plan.rows + plan.columns]
    offset = rom.reserve(sum(2 + len(data) for data in lists), (LAYOUT_BANK,))
    starts = [address(offset) + 2 * len(lists) + sum(map(len, lists[:i])) for i in range(len(lists))]
    row_table = rom.place(offset, words(starts) + b"".join(lists))
    return row_table, row_table + (2 * len(plan.rows) if plan.columns else 0)


def write_header(rom, plan, table, numbers):
    return rom.store(1, bytes([BANK_SELECT + LAYOUT_BANK]) + words(write_layout(rom, plan, numbers))
                     + bytes([plan.start_column + 1, plan.start_row, plan.last_column, plan.row_limit, plan.flags])
                     + words([table.address]))


def object_list(screen):
    things = screen.things if screen else []
    data = bytearray()
    for record, control in CONTROL_BYTES.items():
        for thing in (thing for thing in things if thing.record == record):
            body = [thing.data] if record == "group" else [thing.kind, thing.y, thing.x, thing.data]
            data += bytes([control] + body)
    plain = [thing for thing in things if thing.record == "plain"]
    return bytes(data) + bytes([len(plain)] + [byte for t in plain for byte in (t.kind, t.y, t.x, t.data)])


def write_objects(rom, plans):
    """All tables first, then each level's lists in a span of its own.

    A generated stage keeps its lists in these spans, so the spare bytes are shared out inside them.
    """
    levels = [[object_list(screen) for screen in plan.lists] for plan in plans]
    count = sum(map(len, levels))
    spare = len(OBJECT_AREA) - 2 * count - sum(len(data) for lists in levels for data in lists)
    LEGEND["objects"].require(spare >= 0, f"the levels hold {-spare} bytes of objects too many")
    table, at, tables = OBJECT_AREA.start, OBJECT_AREA.start + 2 * count, []
    for lists in levels:
        starts = []
        for data in lists:
            starts.append(rom.place(at, data))
            at += len(data) + (spare // len(levels) if len(starts) == 1 else 0)
        tables.append(rom.place(table, words(starts)))
        table += 2 * len(starts)
    rom.place(OBJECT_TABLES, words(tables + [table]))


def write_groups(rom):
    """A chain of eight balls: a spare word, then of each ball the frames it lags, y, x and its place in the chain."""
    groups = [bytes([0, 0] + [byte for link in range(8) for byte in (int(lag) * link, int(y), int(x), link)])
              for _, x, y, lag in LEGEND["chains"].rows()]
    rom.place(GROUPS, words(rom.store(1, group) for group in groups))


def write_look(rom, look, sprite_entries):
    """The look's four words: load list, palette, animator and terrain tiles. The load list ends with the entries."""
    (_, terrain), = look.tiles.runs(TERRAIN_TILES)
    colours = look.palette.colours()
    entries = rom.tile_entries(look.tiles.runs(COMMON_TILES) + look.tiles.runs(SCENERY_TILES)) + [FONT_ENTRY]
    entries += sprite_entries
    return (rom.load_list(entries), rom.store(7, colours + sprites.colours(colours[0])), look.animator,
            rom.store(TERRAINS // BANK_SIZE, pack_planes(terrain)))


def write_layouts(rom, levels, seats):
    plans = []
    for level in levels:
        level.section.require(level.shape in PLANNERS, f"has no shape {level.shape}")
        plans.append(PLANNERS[level.shape](level))
    headers = [write_header(rom, plan, *seats[level.look.name]) for level, plan in zip(levels, plans)]
    rom.place(HEADERS, words(headers + headers[:1]))
    write_objects(rom, plans)
    write_groups(rom)
    rom.place(STARTS, bytes(value for level in levels for value in level.start))
    rom.place(SONGS, bytes(rom.symbols[f"SONG_{level.settings['song'].upper()}"] for level in levels))
    rom.place(VEHICLES, bytes(plan.vehicle for plan in plans))
    rom.place(VARIANTS, bytes(1 + level.number % 3 for level in levels))


def write_looks(rom, levels, ghost_entries):
    """The ghost's tiles are loaded only where the arena may fight."""
    entries = [write_look(rom, level.look, ghost_entries if level.number in ARENAS else []) for level in levels]
    for offset, column in zip((LOAD_LISTS, PALETTES, ANIMATORS, TERRAINS), zip(*entries)):
        rom.place(offset, words(column))
    rom.label_tables[TILESET_LOADERS] = ("load_tileset", LEVEL_COUNT)
    rom.label_tables[SPRITE_LOADERS] = ("load_sprite_tiles", LEVEL_COUNT)
