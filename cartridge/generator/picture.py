"""A picture is a grid of colour letters. Its drawing methods are the commands of the art sources."""

CLEAR = "."


class Picture:
    def __init__(self, width=0, height=0, rows=None):
        self.rows = [list(row) for row in rows] if rows else [[CLEAR] * width for _ in range(height)]

    @property
    def width(self):
        return len(self.rows[0]) if self.rows else 0

    @property
    def height(self):
        return len(self.rows)

    def points(self):
        return [(x, y) for y in range(self.height) for x in range(self.width)]

    def holds(self, x, y):
        return 0 <= y < len(self.rows) and 0 <= x < len(self.rows[0])

    def at(self, x, y, outside=CLEAR):
        return self.rows[y][x] if self.holds(x, y) else outside

    def paint(self, colour, points):
        for x, y in list(points):
            if self.holds(x, y):
                self.rows[y][x] = colour

    def part(self, left, top, width, height):
        return Picture(rows=[[self.at(left + x, top + y) for x in range(width)] for y in range(height)])

    def cells(self, size):
        """(x, y, picture) of each square of that size, row by row."""
        return [(x, y, self.part(x, y, size, size))
                for y in range(0, self.height, size) for x in range(0, self.width, size)]

    def flipped(self):
        return Picture(rows=[row[::-1] for row in self.rows])

    def is_clear(self):
        return all(colour == CLEAR for row in self.rows for colour in row)

    # Commands that draw.

    def rect(self, colour, left, top, width, height):
        self.paint(colour, ((left + x, top + y) for y in range(height) for x in range(width)))

    def oval(self, colour, left, top, width, height):
        def inside(x, y):
            return ((2 * x + 1 - width) * height) ** 2 + ((2 * y + 1 - height) * width) ** 2 <= (width * height) ** 2

        self.paint(colour, ((left + x, top + y) for y in range(height) for x in range(width) if inside(x, y)))

    def poly(self, colour, *numbers):
        corners = list(zip(numbers[::2], numbers[1::2]))
        edges = list(zip(corners, corners[1:] + corners[:1]))

        def inside(x, y):
            return sum((y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                       for (x0, y0), (x1, y1) in edges) % 2

        self.paint(colour, ((x, y) for x, y in self.points() if inside(x + 0.5, y + 0.5)))

    def line(self, colour, *numbers):
        corners = list(zip(numbers[::2], numbers[1::2]))
        for (x0, y0), (x1, y1) in zip(corners, corners[1:]):
            steps = max(abs(x1 - x0), abs(y1 - y0), 1)
            self.paint(colour, ((x0 + (2 * (x1 - x0) * i + steps) // (2 * steps),
                                 y0 + (2 * (y1 - y0) * i + steps) // (2 * steps)) for i in range(steps + 1)))

    def dots(self, colour, *numbers):
        self.paint(colour, zip(numbers[::2], numbers[1::2]))

    def put(self, other, *numbers):
        """Lays another picture over this one, once at each x, y."""
        for left, top in zip(numbers[::2], numbers[1::2]):
            for x, y in other.points():
                if other.rows[y][x] != CLEAR and self.holds(left + x, top + y):
                    self.rows[top + y][left + x] = other.rows[y][x]

    # Commands that rework what is there.

    def copy(self, other):
        self.rows = [list(row) for row in other.rows]

    def crop(self, left, top, width, height):
        self.copy(self.part(left, top, width, height))

    def flip(self):
        self.copy(self.flipped())

    def upend(self):
        self.rows.reverse()

    def mirror(self):
        """Adds the mirror image on the right."""
        self.rows = [row + row[::-1] for row in self.rows]

    def roll(self, right):
        self.rows = [row[-right:] + row[:-right] for row in self.rows]

    def scale(self, factor):
        self.rows = [[colour for colour in row for _ in range(factor)] for row in self.rows for _ in range(factor)]

    def swap(self, old, new):
        """Each colour of `old` becomes the colour at the same place in `new`."""
        table = dict(zip(old, new))
        self.rows = [[table.get(colour, colour) for colour in row] for row in self.rows]

    def texture(self, colour, pattern):
        """Replaces one colour by a repeating pattern."""
        for x, y in self.points():
            if self.rows[y][x] == colour:
                self.rows[y][x] = pattern.rows[y % pattern.height][x % pattern.width]

    def shade(self, colour, new, right, down):
        """Recolours the pixels of one colour from which that step leaves the colour."""
        self.paint(new, ((x, y) for x, y in self.points()
                         if self.rows[y][x] == colour and self.at(x + right, y + down, colour) != colour))

    def outline(self, colour):
        steps = ((1, 0), (-1, 0), (0, 1), (0, -1))
        self.paint(colour, ((x, y) for x, y in self.points() if self.rows[y][x] == CLEAR
                            and any(self.at(x + dx, y + dy) != CLEAR for dx, dy in steps)))
