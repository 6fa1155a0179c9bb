"""The hashes by which the art pack and the frame builder know this cartridge's special tiles."""

from sources import by_name, read_sections
from tiles import planar

SOURCE = by_name(read_sections("art/keys.txt"))
QUESTION_BOX_TILES = range(5, 9)


def fnv(data, basis, prime=0x100000001B3, bits=64):
    for byte in data:
        basis = (basis ^ byte) * prime % (1 << bits)
    return f"{basis:#0{2 + bits // 4}x}"


def key_any(_, pattern):
    return fnv(planar([pattern]), 0x84222325CBF29CE4)


def key_palette(look, pattern):
    colours = bytes(colour if index in pattern else 0 for index, colour in enumerate(look.palette.colours()))
    return fnv(planar([pattern]) + colours, 0x14650FB0739D0383)


def braces(items):
    return "{" + ", ".join(map(str, items)) + "}"


def initialiser(looks):
    """The lines of a C++ initialiser for render::ArtKeys."""

    def keys(field, key=key_palette):
        found = []
        for _, name, picture, *cells in (row for row in SOURCE["keys"].rows() if row[0] == field):
            look = looks[name]
            patterns = look.palette.patterns(look.gallery[picture])
            for cell in cells:
                word = look.tiles.words.get(patterns[int(cell)])
                SOURCE["keys"].require(word is not None, f"look {name} does not show tile {cell} of {picture}")
                found.append(key(look, look.tiles.patterns[word & 0x1FF]))
        return found

    bricks = keys("bricks")
    source, targets = SOURCE["edit"].rows()
    box = planar(looks["meadow"].tiles.patterns[tile] for tile in QUESTION_BOX_TILES)
    fields = {
        "bricks": braces([braces([braces(bricks[:2]), braces(bricks[2:])])]),
        "hall_columns": braces([braces(braces([key, 8 * (i % 2)]) for i, key in enumerate(keys("hall_columns")))]),
        "hall_others": braces(keys("hall_others")),
        "curtain_marks": braces(keys("curtain_marks", key_any)),
        "edit_source_key": keys("edit_source")[0],
        "edit_source": braces(source),
        "edits": braces(braces([key, braces(map(braces, zip(targets[::2], targets[1::2])))])
                        for key in keys("edit_target")),
        "box_hash": fnv(box, 0x811C9DC5, 0x01000193, 32),
    }
    return ["{"] + [f"    .{name} = {value}," for name, value in fields.items()] + ["}"]
