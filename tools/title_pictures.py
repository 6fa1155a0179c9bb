#!/usr/bin/env python3
"""Draws the title screen's pictures, packs them and enciphers them for each ROM image given, and writes the result
as C++ for render/title/picture_pack.cpp.

    title_pictures.py OUTPUT IMAGE...

Each scene is drawn twice: flat and in the console's colours, then shaded and in those of the redrawn art. The
pictures, in the form that render/title/pictures.h reads, are packed (see `pack`) and then enciphered with a SHA-1
keystream whose key is a stretch of the image's own bytes, so that only that image opens them.
"""

import hashlib
import math
import sys
import zipfile

SIZES = [(40, 48), (80, 40), (80, 112), (32, 80), (96, 32)]
CONSOLE_LEVELS = (0, 85, 170, 255)
ART_LEVELS = (0, 52, 87, 116, 144, 172, 206, 255)
BAYER = (0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5)

INK, WHITE, SILVER, SLATE = 0x000034, 0xFFFFFF, 0xACACAC, 0x575774
RED, ORANGE, GOLD, CREAM = 0xFF3434, 0xFF9000, 0xFFD600, 0xFFFFAC
GREEN, PINE, BLUE, CYAN = 0x57CE34, 0x007434, 0x3474FF, 0x57CEFF
BROWN, PLUM, PINK = 0xAC5700, 0x570074, 0xFF90CE
NIGHT = 0x000057  # the builder turns this one into a gradient
PLAYERS = (RED, BLUE, GREEN, GOLD)


def channels(colour):
    return colour >> 16, colour >> 8 & 255, colour & 255


def mix(a, b, share):
    red, green, blue = (round(x + (y - x) * share) for x, y in zip(channels(a), channels(b)))
    return red << 16 | green << 8 | blue


# Shapes are sets of (x, y).


def box(left, top, width, height):
    return {(x, y) for x in range(left, left + width) for y in range(top, top + height)}


def disc(cx, cy, radius, squash=1.0):
    reach = int(radius) + 1
    square = box(int(cx) - reach, int(cy) - reach, 2 * reach + 1, 2 * reach + 1)
    return {(x, y) for x, y in square if math.hypot(x + 0.5 - cx, (y + 0.5 - cy) / squash) <= radius}


def rounded(left, top, width, height, radius):
    inner_width, inner_height = width - 2 * radius, height - 2 * radius
    shape = box(left + radius, top, inner_width, height) | box(left, top + radius, width, inner_height)
    for x in (left + radius, left + width - radius):
        for y in (top + radius, top + height - radius):
            shape |= disc(x, y, radius)
    return shape


def polygon(*corners):
    def inside(x, y):
        edges = zip(corners, corners[1:] + corners[:1])
        return sum((y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0) for (x0, y0), (x1, y1) in edges) % 2

    xs, ys = (range(math.floor(min(axis)), math.ceil(max(axis))) for axis in zip(*corners))
    return {(x, y) for x in xs for y in ys if inside(x + 0.5, y + 0.5)}


def radial(cx, cy, radii, turn=0.0):
    """A polygon with corners evenly spaced around a centre, the first one straight above it."""
    angles = (2 * math.pi * (i + turn) / len(radii) for i in range(len(radii)))
    return polygon(*((round(cx + r * math.sin(a), 3), round(cy - r * math.cos(a), 3)) for r, a in zip(radii, angles)))


def star(cx, cy, radius):
    return radial(cx, cy, (radius, radius * 0.5) * 5)


def gear(cx, cy, radius, teeth):
    return radial(cx, cy, (radius, radius, radius - 4, radius - 4) * teeth, -0.5) - disc(cx, cy, radius / 3.5)


def heart(cx, cy):
    return disc(cx - 3, cy - 2, 4) | disc(cx + 3, cy - 2, 4) | polygon((cx - 7, cy - 1), (cx + 7, cy - 1), (cx, cy + 7))


def cloud(x, y):
    return disc(x - 6, y, 4) | disc(x, y - 2, 6) | disc(x + 6, y, 4) | box(x - 6, y, 12, 4)


def hills(top, swell, wavelength, phase=0.0):
    return {(x, y) for x, y in box(0, 0, 96, 112) if y > top + swell * math.sin(2 * math.pi * x / wavelength + phase)}


def shifted(shape, dx, dy):
    return {(x + dx, y + dy) for x, y in shape}


class Picture:
    def __init__(self, size, redrawn):
        self.width, self.height = size
        self.redrawn = redrawn
        self.pixels = {}

    def fill(self, shape, colour):
        self.pixels.update(dict.fromkeys(shape, colour))

    def ground(self, top, bottom=None):
        """The background: `top`, which the redrawn art dithers through four bands into `bottom`."""
        for x, y in box(0, 0, self.width, self.height):
            band = int(3 * y / self.height + BAYER[y % 4 * 4 + x % 4] / 16)
            self.pixels[x, y] = mix(top, bottom, band / 3) if self.redrawn and bottom is not None else top

    def solid(self, shape, colour):
        """An outlined thing, lit from the top left."""
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            self.fill(shifted(shape, dx, dy), INK)
        self.fill(shape, colour)
        if self.redrawn:
            self.fill(shape - shifted(shape, -2, -2), mix(colour, PLUM, 0.3))
            self.fill(shape - shifted(shape, 1, 1), mix(colour, WHITE, 0.55))

    def sparkles(self, count, colour, bottom):
        for i in range(count):
            x, y = (i * i * 17 + i * 29 + 5) % self.width, (i * i * 7 + i * 23 + 4) % bottom
            self.fill(box(x - 1, y, 3, 1) | box(x, y - 1, 1, 3) if i % 4 == 0 else {(x, y)}, colour)

    def flag(self, x, foot, colour):
        self.solid(polygon((x, foot - 14), (x + 11, foot - 10.5), (x, foot - 7)), colour)
        self.fill(box(x - 1, foot - 15, 1, 15), INK)

    def framed(self):
        """The colours row by row, inside a frame."""
        whole = box(0, 0, self.width, self.height)
        self.fill(whole - box(2, 2, self.width - 4, self.height - 4), WHITE)
        self.fill(whole - box(1, 1, self.width - 2, self.height - 2), 0)
        return [self.pixels[x, y] for y in range(self.height) for x in range(self.width)]

    def encode(self):
        levels = ART_LEVELS if self.redrawn else CONSOLE_LEVELS
        pixels = self.framed()
        colours = sorted(set(pixels))
        table = [min(levels, key=lambda level: abs(level - value)) for colour in colours for value in channels(colour)]
        return bytes([len(colours), *table, *map(colours.index, pixels)])


# A run: chance, a long way, and a castle at its end.


def die(p):
    p.ground(BLUE, CYAN)
    p.sparkles(7, WHITE, 48)
    p.solid(rounded(7, 11, 26, 26, 4), WHITE)
    for x, y in ((13, 17), (27, 17), (20, 24), (13, 31), (27, 31)):
        p.fill(disc(x, y, 2.6), RED if x == 20 else INK)


def downs(p):
    p.ground(CYAN, CREAM)
    p.fill(cloud(16, 11) | cloud(43, 8), WHITE)
    p.solid(hills(24, 4, 44, 2), PINE)
    p.solid(hills(29, 3, 60, 4.2), GREEN)
    p.flag(64, 27, RED)


def castle(p):
    p.ground(BLUE, PINK)
    p.fill(cloud(14, 22) | cloud(66, 36), WHITE)
    p.solid(polygon((-12, 112), (20, 56), (60, 56), (92, 112)), PINE)
    for left, top, width in ((32, 28, 16), (20, 40, 10), (50, 40, 10)):
        p.solid(box(left, top, width, 58 - top), SILVER)
        p.solid(polygon((left - 2, top), (left + width / 2, top - 13), (left + width + 2, top)), RED)
        p.fill(box(left + width // 2 - 1, top + 5, 2, 5), INK)
    p.flag(41, 19, GOLD)
    p.fill(rounded(36, 47, 8, 16, 4) - box(0, 58, 80, 9), INK)
    p.solid(hills(88, 4, 70, 1), GREEN)
    for y in range(59, 112):
        half = 3 + (y - 59) // 9
        p.fill(box(round(40 + (y - 59) / 3 * math.sin((y - 59) / 6)) - half, y, 2 * half, 1), CREAM)


def shaft(p):
    p.ground(PLUM, INK)
    for step in range(4):
        on_right = step % 2
        p.solid(box(16 * on_right, 18 + 18 * step, 16, 5), BROWN)
        p.solid(disc(9 + 14 * on_right, 11 + 18 * step, 3.6), GOLD)


def stages(p):
    p.ground(GREEN, PINE)
    stops = [(12 + 18 * i, 21 - 10 * (i % 2)) for i in range(5)]
    for (x0, y0), (x1, y1) in zip(stops, stops[1:]):
        p.fill(polygon((x0, y0 - 1.5), (x1, y1 - 1.5), (x1, y1 + 1.5), (x0, y0 + 1.5)), CREAM)
    for (x, y), colour in zip(stops, (WHITE, CYAN, ORANGE, RED)):
        p.solid(disc(x, y, 5), colour)
    p.solid(star(83, 18, 10), GOLD)


# The arena: four players and a prize.


def medal(p):
    p.ground(CYAN, BLUE)
    p.solid(polygon((6, 0), (15, 0), (24, 22), (16, 22)), WHITE)
    p.solid(polygon((25, 0), (34, 0), (24, 22), (16, 22)), RED)
    p.solid(disc(20, 31, 11), GOLD)
    p.fill(star(20, 31.5, 8), BROWN)


def bunting(p):
    p.ground(CYAN, WHITE)
    for i in range(6):
        x, y = 5 + 12 * i, round(6 + 8 * math.sin(math.pi * (i + 0.5) / 6))
        p.solid(polygon((x, y), (x + 11, y), (x + 5.5, y + 19)), PLAYERS[i % 4])


def trophy(p):
    p.ground(PLUM, INK)
    for x in (0, 80):
        p.fill(polygon((x, 0), (68, 92), (12, 92)), 0x9057AC)
    for i in range(28):
        p.fill(box((i * i * 13 + i * 31) % 76, (i * 37) % 70 + 4, 2, 2), PLAYERS[i % 4])
    for x in (21, 59):
        p.solid(disc(x, 41, 10) - disc(x, 41, 6.5), GOLD)
    bowl = disc(40, 42, 18) - box(0, 0, 80, 42) | box(22, 28, 36, 14)
    p.solid(bowl | box(36, 56, 8, 16) | polygon((34, 70), (46, 70), (53, 78), (27, 78)), GOLD)
    p.solid(rounded(19, 25, 42, 4, 2), CREAM)
    p.fill(star(40, 43, 9), BROWN)
    for left, top, colour in ((0, 92, BLUE), (57, 98, GREEN), (23, 79, RED)):
        p.solid(box(left, top, 34, 34), colour)


def hearts(p):
    p.ground(CREAM, ORANGE)
    for i, colour in enumerate(PLAYERS):
        p.solid(heart(16, 13 + 18 * i), colour)


def shields(p):
    p.ground(CREAM, PINK)
    for i, colour in enumerate(PLAYERS):
        x = 15 + 22 * i
        p.solid(polygon((x - 8, 6), (x + 8, 6), (x + 8, 19), (x, 28), (x - 8, 19)), colour)
        emblems = (star(x, 15.5, 6), disc(x, 15, 4), radial(x, 16, (6, 6, 6)), radial(x, 15, (6, 4, 6, 4)))
        p.fill(emblems[i], WHITE)


# The options: things to turn and slide.


def cog(p):
    p.ground(BLUE, PLUM)
    p.solid(gear(20, 24, 16, 8), SILVER)


def sliders(p):
    p.ground(SLATE, INK)
    for i, (value, colour) in enumerate(((48, RED), (22, GREEN), (36, CYAN))):
        p.solid(box(9, 9 + 10 * i, 62, 2), SILVER)
        p.fill(box(9, 9 + 10 * i, value, 2), colour)
        p.solid(rounded(7 + value, 6 + 10 * i, 6, 8, 2), WHITE)


def television(p):
    p.ground(BLUE, PLUM)
    p.solid(gear(24, 89, 18, 9), GOLD)
    p.solid(gear(54, 95, 13, 7), SILVER)
    for tip in (22, 56):
        p.solid(polygon((38, 23), (tip - 1, 8), (tip + 1, 8), (41, 23)) | disc(tip, 8, 2), SILVER)
    p.solid(rounded(7, 22, 66, 44, 5), BROWN)
    screen = rounded(12, 27, 45, 34, 4)
    p.solid(screen, WHITE)
    for i, colour in enumerate((WHITE, GOLD, CYAN, GREEN, PINK, RED, BLUE)):
        p.fill(screen & box(11 + 7 * i, 0, 7, 64), colour)
    for y in (33, 44):
        p.solid(disc(65, y, 3.5), CREAM)
    p.fill(box(61, 52, 8, 1) | box(61, 55, 8, 1) | box(61, 58, 8, 1), INK)


def meter(p):
    p.ground(SLATE, INK)
    for column, level in enumerate((8, 6)):
        for i in range(9):
            lit = GREEN if i < 4 else GOLD if i < 7 else RED
            p.solid(box(6 + 11 * column, 70 - 8 * i, 9, 5), lit if i < level else SLATE)


def keys(p):
    p.ground(BLUE, PLUM)
    for i, turn in enumerate((2.25, 0, 1.5, 0.75)):
        p.solid(rounded(7 + 21 * i, 7, 18, 18, 3), WHITE)
        p.fill(radial(16 + 21 * i, 16, (6, 6, 6), turn), SLATE)


# Quitting: good night.


def night(p, stars):
    p.ground(NIGHT)
    p.sparkles(stars, CREAM, p.height * 3 // 4)


def moon(p):
    night(p, 8)
    p.solid(disc(20, 24, 14) - disc(27, 19, 12), CREAM)


def clouds(p):
    night(p, 14)
    p.solid(star(56, 17, 10), GOLD)
    p.solid(cloud(22, 24), SILVER)
    p.solid(cloud(45, 30), SILVER)


def cottage(p):
    night(p, 26)
    p.solid(hills(76, 7, 90, 3), SLATE)
    for x, y, radius in ((51, 42, 3), (55, 34, 4), (51, 24, 5)):
        p.fill(disc(x, y, radius), SILVER)
    p.solid(box(47, 49, 7, 16), SILVER)
    p.solid(box(20, 72, 40, 26), CREAM)
    p.solid(polygon((13, 73), (40, 48), (67, 73)), RED)
    p.solid(rounded(25, 81, 10, 22, 5), BROWN)
    p.solid(box(42, 79, 11, 11), GOLD)
    p.fill(box(47, 79, 1, 11) | box(42, 84, 11, 1), INK)
    p.solid(hills(97, 2, 50), PINE)


def candle(p):
    night(p, 7)
    p.fill(disc(16, 26, 12), 0x5757AC)
    p.solid(box(11, 35, 10, 32), WHITE)
    p.solid(rounded(5, 67, 22, 5, 2), GOLD)
    p.fill(disc(16, 28, 4.2) | polygon((12, 27), (17, 16), (20, 27)), ORANGE)
    p.fill(disc(16, 29, 2.4), CREAM)
    p.fill(box(16, 31, 1, 4), INK)


def camp(p):
    night(p, 12)
    p.solid(hills(26, 1.5, 48), PINE)
    p.solid(polygon((18, 28), (35, 7), (52, 28)), ORANGE)
    p.fill(polygon((29, 28), (35, 15), (41, 28)), INK)
    for left, top, size in ((56, 15, 4), (64, 10, 6), (74, 5, 8)):
        slant = {(left + size - 1 - i, top + i) for i in range(size)}
        p.fill(box(left, top, size, 1) | slant | box(left, top + size - 1, size, 1), WHITE)


# By menu item. The first keeps the game's own pictures.
ITEMS = [
    [None] * len(SIZES),
    [die, downs, castle, shaft, stages],
    [medal, bunting, trophy, hearts, shields],
    [cog, sliders, television, meter, keys],
    [moon, clouds, cottage, candle, camp],
]


def draw(scene, size, redrawn):
    if not scene:
        return bytes([0])
    picture = Picture(size, redrawn)
    scene(picture)
    return picture.encode()


# The key: the image's sprite tiles that the menus' icons are cut from.
KEY_OFFSET, KEY_LENGTH = 93969, 896
CHECK_PREFIX = "vaskorlo title pictures\n"
ROM_SIZE, BANK_SIZE, COPIER_HEADER = 128 * 1024, 16 * 1024, 512
LONGEST_COPY, LONGEST_LITERAL, FARTHEST = 0x7F + 3, 0x80, 0xFFFF


def pack(data):
    """A control byte c below 0x80 is followed by c + 1 bytes to copy; from 0x80 on it copies (c & 0x7F) + 3 bytes
    from a distance in the output given by the next two bytes, low byte first. Matches are found greedily through
    chains of the places where each three bytes were last seen."""
    out, literal, last_seen, i = bytearray(), bytearray(), {}, 0

    def flush():
        for start in range(0, len(literal), LONGEST_LITERAL):
            run = literal[start : start + LONGEST_LITERAL]
            out.extend([len(run) - 1, *run])
        literal.clear()

    def remember(at):
        if at + 3 <= len(data):
            last_seen.setdefault(bytes(data[at : at + 3]), []).append(at)

    while i < len(data):
        best_length, best_distance = 0, 0
        for start in reversed(last_seen.get(bytes(data[i : i + 3]), [])[-48:]):
            if i - start > FARTHEST:
                break
            length = 0
            while length < LONGEST_COPY and i + length < len(data) and data[start + length] == data[i + length]:
                length += 1
            if length > best_length:
                best_length, best_distance = length, i - start
        if best_length >= 3:
            flush()
            out.extend([0x80 | best_length - 3, best_distance & 0xFF, best_distance >> 8])
            for at in range(i, i + best_length):
                remember(at)
            i += best_length
        else:
            literal.append(data[i])
            remember(i)
            i += 1
    flush()
    return bytes(out)


def read_image(path):
    """As the program reads a ROM file: the first image in a zip, without a copier's header."""
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as archive:
            names = [n for n in archive.namelist() if n.lower().endswith((".tss", ".bin"))]
            image = archive.read(names[0]) if names else b""
    else:
        with open(path, "rb") as file:
            image = file.read()
    if len(image) % BANK_SIZE == COPIER_HEADER:
        image = image[COPIER_HEADER:]
    return image


def keystream(material, size):
    stream = bytearray()
    counter = 0
    while len(stream) < size:
        stream += hashlib.sha1(material + counter.to_bytes(4, "little")).digest()
        counter += 1
    return bytes(stream[:size])


def cpp_string(data):
    lines = ('"' + "".join(f"\\{byte:o}" for byte in data[start : start + 64]) + '"' for start in range(0, len(data), 64))
    return "\n".join(lines)


def main(output, *images):
    data = b"".join(
        draw(scene, size, redrawn) for scenes in ITEMS for redrawn in (False, True) for scene, size in zip(scenes, SIZES)
    )
    packed = pack(data)
    check = hashlib.sha1(CHECK_PREFIX.encode() + packed).hexdigest()
    with open(output, "w", encoding="ascii") as file:
        file.write(f"constexpr std::size_t kKeyOffset = {KEY_OFFSET}, kKeyLength = {KEY_LENGTH};\n")
        file.write('constexpr std::string_view kCheckPrefix = "%s";\n' % CHECK_PREFIX.replace("\n", "\\n"))
        file.write(f'constexpr std::string_view kCheck = "{check}";\n')
        file.write(f"constexpr std::size_t kUnpackedSize = {len(data)};\n")
        file.write("constexpr std::array<std::string_view, %d> kStoredPacks{\n" % len(images))
        for path in images:
            image = read_image(path)
            material = image[KEY_OFFSET : KEY_OFFSET + KEY_LENGTH]
            if len(material) < KEY_LENGTH:
                sys.exit(f"{path}: too short to key the title pictures")
            enciphered = bytes(a ^ b for a, b in zip(packed, keystream(material, len(packed))))
            file.write(f"    std::string_view{{{cpp_string(enciphered)},\n    {len(enciphered)}}},\n")
        file.write("};\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
