"""Turns a level's character map into blocks and objects."""

from dataclasses import dataclass, field

from sources import by_name, read_sections, split_options

COLUMNS, ROWS = 16, 12  # blocks of a screen
EMPTY, START = ".", "@"
SKY, SURFACE = "'", "~"
LEGEND = by_name(read_sections("levels/objects.txt"))
OBJECTS = {row[0]: split_options(row[1:]) for row in LEGEND["objects"].rows()}


@dataclass
class Thing:
    kind: int
    y: int
    x: int
    data: int
    record: str  # "plain", or the control record that carries it: "fixed", "goal" or "group"


@dataclass
class Screen:
    blocks: list  # 192 of them, row by row
    things: list = field(default_factory=list)


@dataclass
class Level:
    number: int
    section: object
    settings: dict
    look: object
    screens: dict = field(default_factory=dict)  # (column, row): Screen
    start: tuple = None

    @property
    def shape(self):
        return self.settings["shape"]

    def row(self, row):
        return [screen for (_, y), screen in sorted(self.screens.items()) if y == row]


def read_band(section):
    """The screens that stand side by side in a section, each as its twelve lines."""
    rows = section.rows()
    section.require(len(rows) == ROWS and len({len(row) for row in rows}) == 1, f"needs {ROWS} lines of whole screens")
    for line, row in enumerate(rows):
        for index, text in enumerate(row):
            section.require(len(text) == COLUMNS, f"screen {index}, line {line} is {len(text)} blocks wide")
    return list(zip(*rows))


def read_characters(level, bands):
    """The whole map as {(x, y): character}. A band `[row N]` continues row N; `[down]` continues column 0."""
    characters, places = {}, []
    for band in bands:
        for lines in read_band(band):
            if band.heading[0] == "down":
                place = (0, len(places))
            else:
                row = int(band.heading[1])
                place = (sum(y == row for _, y in places), row)
            places.append(place)
            characters.update({(place[0] * COLUMNS + x, place[1] * ROWS + y): character
                               for y, line in enumerate(lines) for x, character in enumerate(line)})
    level.screens = {place: Screen([]) for place in places}
    return characters


def take_objects(level, characters):
    for (x, y), character in sorted(characters.items()):
        left, top = x % COLUMNS * 16, y % ROWS * 16
        if character == START:
            level.start = (left, top - 8)
            characters[x, y] = EMPTY
        elif character in OBJECTS:
            (kind, *_), options = OBJECTS[character]
            data = options.get("data", "0")
            below = level.look.pieces.get(characters.get((x, y + 1)))
            top += 8 if below and below.top and below.top.sunken else 0
            level.screens[x // COLUMNS, y // ROWS].things.append(
                Thing(int(kind, 0), int(options.get("y", str(top)), 0), left,
                      level.number if data == "level" else int(data, 0), options.get("record", "plain")))
            beside = characters.get((x - 1, y), EMPTY)
            characters[x, y] = options.get("cell", beside if beside == SURFACE else EMPTY)


def sky_rows(level):
    """In a look whose empty block is water, `sky N` makes the empty cells of the first N rows sky."""
    return int(level.settings.get("sky", 0))


def fill_sky(level, characters):
    for (x, y), character in characters.items():
        if character == EMPTY and y < sky_rows(level):
            characters[x, y] = SKY


def choose_block(piece, characters, x, y):
    def same(dx, dy):
        return characters.get((x + dx, y + dy), characters[x, y]) == characters[x, y]

    if same(0, -1):
        return piece.blocks[0, 0]
    if piece.ends and same(-1, 0) != same(1, 0):
        return piece.ends[same(-1, 0)]
    return piece.top or piece.blocks[0, 0]


def lay_blocks(level, characters):
    """A larger picture hangs from its character at the top left, and shows where the map is empty."""
    blocks, scenery = {}, {}
    for (x, y), character in sorted(characters.items()):
        level.section.require(character in level.look.pieces, f"uses {character}, which its look does not have")
        piece = level.look.pieces[character]
        if set(piece.blocks) == {(0, 0)}:
            blocks[x, y] = choose_block(piece, characters, x, y)
        else:
            scenery.update({(x + dx, y + dy): block for (dx, dy), block in piece.blocks.items()})
            characters[x, y] = SKY if y < sky_rows(level) else EMPTY
            blocks[x, y] = level.look.block(characters[x, y])
    blocks.update({place: block for place, block in scenery.items() if characters.get(place) in (EMPTY, SKY)})
    for (column, row), screen in level.screens.items():
        screen.blocks = [blocks[column * COLUMNS + x, row * ROWS + y] for y in range(ROWS) for x in range(COLUMNS)]


def read_level(number, looks):
    head, *bands = read_sections(f"levels/{number:02}_*.txt")
    settings = {key: " ".join(values) for key, *values in head.rows()}
    head.require({"name", "shape", "look", "song", "mark"} <= set(settings), "lacks one of its five settings")
    head.require(settings["look"] in looks, "names no look")
    level = Level(number, head, settings, looks[settings["look"]])
    characters = read_characters(level, bands)
    take_objects(level, characters)
    head.require(level.start, f"has no start ({START})")
    fill_sky(level, characters)
    lay_blocks(level, characters)
    return level
