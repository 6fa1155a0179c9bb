"""The named pictures, the colour letters and the font."""

from picture import CLEAR, Picture
from sources import SourceError, by_name, read_sections

COLOURS = {letter: int(value, 16) for letter, value, *_ in read_sections("art/colours.txt")[0].rows()}
COMMANDS = {"rect", "oval", "poly", "line", "dots", "put", "copy", "crop", "flip", "upend", "mirror", "roll", "scale",
            "swap", "texture", "shade", "outline"}
FIRST_CHARACTER = 32
GLYPH_COUNT = 64
INK = "#"


def read_font():
    """An 8 x 8 picture in INK for each character from the space on."""
    glyphs = []
    for band in read_sections("art/font.txt"):
        glyphs += [Picture(rows=rows).part(0, 0, 8, 8) for rows in zip(*band.rows())]
    if len(glyphs) != GLYPH_COUNT:
        raise SourceError(f"art/font.txt: {len(glyphs)} glyphs instead of {GLYPH_COUNT}")
    return glyphs


class Gallery:
    """Draws each picture when it is first asked for, so that pictures may use each other in any order."""

    def __init__(self):
        self.sections = by_name(read_sections("art/pictures/*.txt"))
        self.font = read_font()
        self.drawn = {}

    def __getitem__(self, name):
        if name not in self.sections:
            raise SourceError(f"{name}: no such picture")
        if name not in self.drawn:
            self.drawn[name] = None
            self.drawn[name] = self.draw(self.sections[name])
        self.sections[name].require(self.drawn[name], "is drawn from itself")
        return self.drawn[name]

    def draw(self, section):
        grid = [line for line in section.lines if not line.startswith(">")]
        section.require(len({len(row) for row in grid}) <= 1, "has rows of different lengths")
        picture = Picture(rows=grid)
        if len(section.heading) > 1:
            picture.crop(0, 0, *map(int, section.heading[1].split("x")))
        for line in section.lines:
            if line.startswith(">"):
                for command in line[1:].split(";"):
                    self.run(section, picture, *command.split())
        unknown = {colour for row in picture.rows for colour in row} - set(COLOURS) - {CLEAR}
        section.require(not unknown, f"uses unknown colours: {' '.join(sorted(unknown))}")
        return picture

    def run(self, section, picture, command, *words):
        if command == "text":
            colour, left, top, *text = words
            for column, character in enumerate(" ".join(text)):
                glyph = Picture(rows=self.font[ord(character) - FIRST_CHARACTER].rows)
                glyph.swap(INK, colour)
                picture.put(glyph, int(left) + 8 * column, int(top))
            return
        section.require(command in COMMANDS, f"has no command {command}")
        try:
            getattr(picture, command)(*(word if command == "swap" else self.value(word) for word in words))
        except (TypeError, AttributeError):
            section.require(False, f"cannot {command} {' '.join(words)}")

    def value(self, word):
        """A number, a colour letter or a picture."""
        if word.lstrip("-").isdigit():
            return int(word)
        return word if len(word) == 1 else self[word]
