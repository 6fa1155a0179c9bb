"""The still screens, and the overlays that the program writes onto them."""

import messages
import sprites
from fixtures import FONT_ENTRY
from gallery import COLOURS
from picture import Picture
from rom import PALETTE_WRITE, VRAM_WRITE, load_entry, words
from sources import by_name, read_sections
from tiles import BLANK, FONT_TILE, FONT_TILES, Palette, TileSet, text_tiles

SOURCES = by_name(read_sections("art/screens.txt"))
NAME_TABLE, COLUMNS, ROWS = 0x3800, 32, 28
TILES = range(256)
TILES_PER_ENTRY = 48  # short entries fit the gaps between the fixed data
CLOSEUP_PALETTE = 0x2674
GOLD_WALL = 0x14420
LEVEL_NAME_ROW, LEVEL_NAME_WIDTH = 0, 20  # at the top: a notice stands at the foot of the window, and a run's banner on row 1


def cell_command(column, row):
    return VRAM_WRITE + NAME_TABLE + 2 * (row * COLUMNS + column)


class Screen:
    """Runs the lines of one section of the source: each begins with the name of a method below."""

    def __init__(self, rom, gallery, section):
        self.rom, self.gallery, self.name = rom, gallery, section.heading[0]
        self.tile_set = TileSet(f"screen {self.name}", [tile for tile in TILES if tile not in FONT_TILES])
        self.tile_set.pin(0, [BLANK])
        self.canvas = Picture(8 * COLUMNS, 8 * ROWS)
        self.cells = [0] * (COLUMNS * ROWS)
        self.colours = None
        self.overlays = {}  # label: for each list, its rows as (column, row, words)
        self.extra_entries = []
        for command, *values in section.rows():
            section.require(hasattr(self, f"do_{command}"), f"has no command {command}")
            getattr(self, f"do_{command}")(*values)

    def do_palette(self, letters):
        self.colours = Palette(f"screen {self.name}", letters)

    def do_tiles(self, first, name):
        self.tile_set.pin(int(first, 0), self.colours.patterns(self.gallery[name]))

    def do_picture(self, name):
        self.canvas.put(self.gallery[name], 0, 0)
        self.cells = [self.tile_set.word(tile) for tile in self.colours.patterns(self.canvas)]

    def do_text(self, column, row, *text):
        tiles = text_tiles(" ".join(text))
        at = int(row) * COLUMNS + int(column)
        self.cells[at:at + len(tiles)] = tiles

    def do_cell(self, label, column, row):
        self.rom.symbols[label] = cell_command(int(column), int(row))

    def do_bytes(self, label, *values):
        data = bytes(COLOURS[value] if value in COLOURS else int(value, 0) for value in values)
        self.rom.symbols[label] = self.rom.store(1, data)

    def do_overlay(self, label, column, row, name):
        column, row, picture = int(column), int(row), self.gallery[name]
        scene = self.canvas.part(8 * column, 8 * row, picture.width, picture.height)
        scene.put(picture, 0, 0)
        cells, width = [self.tile_set.word(tile) for tile in self.colours.patterns(scene)], picture.width // 8
        self.overlays.setdefault(label, []).append([(column, row + y, cells[y * width:(y + 1) * width])
                                                    for y in range(picture.height // 8)])

    def do_caption(self, label, column, row, *text):
        self.overlays.setdefault(label, []).append([(int(column), int(row), text_tiles(" ".join(text)))])

    def do_ending(self):
        for offset, row, _ in messages.ending_lines():
            self.cells[row * COLUMNS:(row + 1) * COLUMNS] = [FONT_TILE] * COLUMNS
            command = cell_command(messages.ENDING_COLUMN, row)
            self.extra_entries.append(load_entry(offset, command, 2 * messages.ENDING_WIDTH))

    def do_wall(self, column, row):
        """Keeps 4 x 6 cells of the wall where the widescreen picture looks for what lies beside this room."""
        self.rom.place(GOLD_WALL, words(self.cells[(int(row) + y) * COLUMNS + int(column) + x]
                                        for y in range(6) for x in range(4)))

    def write(self):
        rom, colours = self.rom, self.colours.colours()
        colours += sprites.colours(colours[0])
        if self.name == "closeup":
            palette = load_entry(rom.place(CLOSEUP_PALETTE, colours), PALETTE_WRITE, len(colours))
        else:
            palette = rom.raw_entry(PALETTE_WRITE, colours)
        runs = [run for first in TILES[::TILES_PER_ENTRY]
                for run in self.tile_set.runs(range(first, first + TILES_PER_ENTRY))]
        entries = [FONT_ENTRY, *rom.tile_entries(runs), rom.packed_entry(cell_command(0, 0), words(self.cells))]
        rom.symbols[f"screen_{self.name}"] = rom.load_list(entries + self.extra_entries + [palette])
        for label, overlays in self.overlays.items():
            lists = [rom.load_list(rom.raw_entry(cell_command(x, y), words(cells)) for x, y, cells in rows)
                     for rows in overlays]
            rom.symbols[label] = lists[0] if len(lists) == 1 else rom.store(1, words(lists))


def build(rom, gallery, levels):
    screens = {name: Screen(rom, gallery, section) for name, section in SOURCES.items()}
    for level in levels:
        name = f"{level.number}. {level.settings['name']}"
        level.section.require(len(name) <= LEVEL_NAME_WIDTH, "has too long a name")
        screens["map"].do_caption("level_names", (COLUMNS - len(name)) // 2, LEVEL_NAME_ROW, name)
    screens["map"].do_bytes("map_marks", *(value for level in levels for value in level.settings["mark"].split()))
    for screen in screens.values():
        screen.write()
    return screens
