"""Palettes, 8 x 8 patterns, sets of them as video memory holds them, and the run-length code."""

from gallery import COLOURS, FIRST_CHARACTER, GLYPH_COUNT, INK
from picture import CLEAR
from sources import SourceError

TILE_BYTES = 32
FONT_TILE = 0xB0
FONT_TILES = range(FONT_TILE, FONT_TILE + GLYPH_COUNT)
FLIP_X, FLIP_Y, IN_FRONT = 0x0200, 0x0400, 0x1000
BLANK = (0,) * 64
LONGEST_RUN = 127


class Palette:
    """Sixteen entries, given as letters. A colour that is not among them takes the first entry marked "-"."""

    def __init__(self, owner, letters):
        self.owner = owner
        self.letters = list(letters.ljust(16, "-"))

    def index(self, letter):
        if letter == CLEAR:
            return 0
        if letter in self.letters[1:]:
            return self.letters.index(letter, 1)
        if letter == self.letters[0]:
            return 0
        if "-" not in self.letters:
            raise SourceError(f"{self.owner}: no palette entry is left for colour {letter}")
        self.letters[self.letters.index("-")] = letter
        return self.letters.index(letter)

    def pattern(self, cell):
        """The 64 palette indexes of an 8 x 8 picture."""
        return tuple(self.index(letter) for row in cell.rows for letter in row)

    def patterns(self, picture):
        return [self.pattern(cell) for _, _, cell in picture.cells(8)]

    def colours(self):
        return bytes(COLOURS.get(letter, 0) for letter in self.letters)


def planar(patterns, planes=4):
    """Patterns as the video chip stores them: per row, one byte for each bit plane."""
    return bytes(sum((pattern[8 * y + x] >> plane & 1) << (7 - x) for x in range(8))
                 for pattern in patterns for y in range(8) for plane in range(planes))


def glyph_patterns(font):
    return [tuple(int(pixel == INK) for row in glyph.rows for pixel in row) for glyph in font]


def text_tiles(text):
    if any(not 0 <= ord(character) - FIRST_CHARACTER < GLYPH_COUNT for character in text.upper()):
        raise SourceError(f"{text}: the font lacks one of these characters")
    return [FONT_TILE + ord(character) - FIRST_CHARACTER for character in text.upper()]


def flip(pattern, flags):
    mask = (7 if flags & FLIP_X else 0) | (56 if flags & FLIP_Y else 0)
    return tuple(pattern[i ^ mask] for i in range(64))


class TileSet:
    """Gives each distinct pattern one of the free tile numbers. Background tiles are reused flipped."""

    def __init__(self, owner, free, flips=(0, FLIP_X, FLIP_Y, FLIP_X | FLIP_Y)):
        self.owner = owner
        self.free = list(free)
        self.flips = flips
        self.patterns = {}
        self.words = {}

    def pin(self, first, patterns):
        for number, pattern in enumerate(patterns, first):
            if number in self.patterns:
                raise SourceError(f"{self.owner}: tile {number} is given twice")
            if number in self.free:
                self.free.remove(number)
            self.patterns[number] = pattern
            self.words[pattern] = number
            for flags in self.flips:
                self.words.setdefault(flip(pattern, flags), number | flags)

    def word(self, pattern):
        if pattern not in self.words:
            if not self.free:
                raise SourceError(f"{self.owner}: too many different tiles")
            self.pin(self.free[0], [pattern])
        return self.words[pattern]

    def runs(self, numbers):
        """(first tile, bytes) of each unbroken run of used tiles among the numbers."""
        runs = []
        for number in sorted(set(numbers) & set(self.patterns)):
            if not runs or runs[-1][0] + len(runs[-1][1]) != number:
                runs.append((number, []))
            runs[-1][1].append(self.patterns[number])
        return [(first, planar(patterns)) for first, patterns in runs]


def pack(data):
    """1 to 127 repeats the next byte, 0x80 + n copies n bytes, 0 ends."""
    packed, literal, at = bytearray(), bytearray(), 0

    def flush():
        if literal:
            packed.extend(bytes([0x80 + len(literal)]) + literal)
            literal.clear()

    while at < len(data):
        run = 1
        while run < LONGEST_RUN and at + run < len(data) and data[at + run] == data[at]:
            run += 1
        if run > (2 if literal else 1):
            flush()
            packed += bytes([run, data[at]])
            at += run
        else:
            literal.append(data[at])
            at += 1
            if len(literal) == LONGEST_RUN:
                flush()
    flush()
    return bytes(packed) + b"\0"


def pack_planes(data):
    return b"".join(pack(data[plane::4]) for plane in range(4))
