"""What the levels must keep to, because the widescreen picture, the stage generators and the arena read them.

Each rule is a function of a level that holds when it is true. Its docstring is what the author is told otherwise.
"""

from collections import Counter

from maps import COLUMNS, ROWS

EVERY_LEVEL = range(1, 18)
LAND = (2, 4, 6, 7, 8, 10, 15)  # stages are generated from these
WATER_ROWS = {3: 0, 5: 1, 9: 1}  # and from these rows of the water levels
CASTLES = (11, 16)
ARENAS = (2, 6, 7, 8, 10, 15, *WATER_ROWS, *CASTLES)

WATER, HAZARD = 1, 3
FLIERS = {0x20, 0x2D}
WALKERS = {0x2F, 0x3E, 0x54, 0x55, 0x57}
HERO_HEIGHT = 24
GENERAL_SLOTS = 10
DISTINCT_CELLS = 12
FIRST_PIT_ROW = 9


def commonest(items):
    return Counter(items).most_common(1)[0][0]


def base_row(level):
    return level.row(WATER_ROWS.get(level.number, 0))


def backdrop(screens):
    return commonest(block for screen in screens for block in screen.blocks[:4 * COLUMNS])


def kinds(screens):
    return {thing.kind for screen in screens for thing in screen.things if thing.record == "plain"}


def numbers(level):
    return {block.number for screen in level.screens.values() for block in screen.blocks}


def screens_differ(level):
    """two screens are alike, so the view's place in the level cannot be told"""
    return len({tuple(screen.blocks) for screen in level.screens.values()}) == len(level.screens)


def screens_have_features(level):
    """a screen is too plain for the view's place in the level to be told"""
    counts = (Counter(word for block in screen.blocks for word in block.words) for screen in level.screens.values())
    return all(count.total() - max(count.values()) >= DISTINCT_CELLS for count in counts)


def has_one_goal(level):
    """each row that can be won needs its goal, and a screen holds one at most"""
    goals = [sum(thing.record == "goal" for thing in screen.things) for screen in level.screens.values()]
    return max(goals) == 1 and sum(goals) == (2 if level.number in WATER_ROWS else 1)


def objects_fit(level):
    """two neighbouring screens hold more creatures than the program has slots for"""
    counts = {place: sum(t.record == "plain" for t in screen.things) for place, screen in level.screens.items()}
    return all(count + counts.get(beside, 0) <= GENERAL_SLOTS
               for (x, y), count in counts.items() for beside in ((x + 1, y), (x, y + 1)))


def walkers_stand(level):
    """a walker does not stand on a solid block"""
    return all(screen.blocks[(thing.y + 16) // 16 * COLUMNS + thing.x // 16].solid
               for screen in level.screens.values() for thing in screen.things if thing.kind in WALKERS)


def boxes_are_unique(level):
    """another block begins with the same two words as a box"""
    tops = Counter(block.words[:2] for block in level.look.blocks())
    return all(tops[block.words[:2]] == 1 for block in level.look.blocks() if block.number in (1, 2, 3))


def has_crates(level):
    """the arena needs block 16 to occur, to dig through"""
    return 16 in numbers(level)


def is_long_enough(level):
    """a land level needs five screens, with the goal on the last"""
    return len(base_row(level)) >= 5 and any(thing.record == "goal" for thing in base_row(level)[-1].things)


def has_open_sky(level):
    """the commonest block of the top four rows must be empty air"""
    rows = range(1, 4) if level.number in CASTLES else [0]
    return all(backdrop(level.row(row)) == level.look.block(".") for row in rows)


def has_usual_floor(level):
    """most of the floor must lie in row 9 or 10"""
    columns = [screen.blocks[x::COLUMNS] for screen in base_row(level) for x in range(COLUMNS)]
    return commonest(max(y + 1 for y in range(ROWS) if not column[y].solid) for column in columns) in (9, 10)


def has_land_furniture(level):
    """a land level needs money, a pit, and both a walker and a flier on its middle screens"""
    middle = kinds(base_row(level)[1:-1])
    pits = any(block.flag == HAZARD for screen in base_row(level) for block in screen.blocks[FIRST_PIT_ROW * COLUMNS:])
    return 10 in numbers(level) and pits and middle & WALKERS and middle & FLIERS


def doors_are_harmless(level):
    """doors must end above row 9 and hazards must not reach up to row 8, or the two cannot be told apart"""
    border = range((FIRST_PIT_ROW - 1) * COLUMNS, FIRST_PIT_ROW * COLUMNS)
    return not any(screen.blocks[i].flag == screen.blocks[i + COLUMNS].flag == HAZARD
                   for screen in base_row(level) for i in border)


def shop_suits_start(level):
    """a generated stage begins on the shop's screen, where the start must not lie inside a block"""
    x, y = level.start
    shops = [screen for screen in base_row(level)
             if any(block.flag == HAZARD for block in screen.blocks[:FIRST_PIT_ROW * COLUMNS])]
    return not any(screen.blocks[(y + HERO_HEIGHT - 1) // 16 * COLUMNS + x // 16].solid for screen in shops)


def is_a_sea(level):
    """a water row needs water as its backdrop, a solid last row, and fish that face each way on its middle screens"""
    row = base_row(level)
    return (backdrop(row).flag == WATER and all(block.solid for screen in row for block in screen.blocks[-COLUMNS:])
            and {0x30, 0x34} <= kinds(row[1:-1]))


def can_be_sailed(level):
    """the surface must have 16 screens, and control records only on the last"""
    surface = level.row(0)
    return len(surface) == 16 and all(thing.record == "plain" for screen in surface[:-1] for thing in screen.things)


def is_a_shaft(level):
    """the shaft needs ten screens, walls at both edges, fliers on screens 1 to 8 and a ledge under a high start"""
    shaft = [level.screens.get((0, row)) for row in range(10)]
    if not all(shaft):
        return False
    walls = [block for screen in shaft[:9] for x in (0, COLUMNS - 1) for block in screen.blocks[x::COLUMNS]]
    ledge = shaft[0].blocks[5 * COLUMNS + 2::COLUMNS]
    return (all(block.solid for block in walls + ledge) and all(kinds([screen]) & FLIERS for screen in shaft[1:9])
            and level.start[1] + HERO_HEIGHT <= 7 * 16)


def start_room_opens(level):
    """the start room must open to the right over rows 6 to 10, with its floor in row 11"""
    edge = level.screens[0, 1].blocks[COLUMNS - 1::COLUMNS]
    return [block.solid for block in edge] == [True] * 6 + [False] * 5 + [True]


def rooms_join(level):
    """an opening in a room's wall has none facing it"""
    def gaps(blocks):
        return [not block.solid for block in blocks]

    rooms = level.screens
    return (all(gaps(room.blocks[COLUMNS - 1::COLUMNS]) == gaps(rooms[x + 1, y].blocks[::COLUMNS])
                for (x, y), room in rooms.items() if (x + 1, y) in rooms)
            and all(gaps(room.blocks[-COLUMNS:]) == gaps(rooms[x, y + 1].blocks[:COLUMNS])
                    for (x, y), room in rooms.items() if (x, y + 1) in rooms))


def has_castle_creatures(level):
    """a castle needs moths, hoppers, beetles, guards and a trap"""
    found = kinds(level.screens.values())
    return {0x20, 0x2F, 0x3E, 0x57} <= found and found & {0x10, 0x15}


RULES = [
    (EVERY_LEVEL, [screens_differ, screens_have_features, has_one_goal, objects_fit, walkers_stand, boxes_are_unique]),
    (ARENAS, [has_crates]),
    (LAND, [is_long_enough, has_open_sky, has_usual_floor, has_land_furniture, doors_are_harmless, shop_suits_start]),
    (WATER_ROWS, [is_a_sea]),
    ([9], [can_be_sailed]),
    ([1], [is_a_shaft]),
    (CASTLES, [has_open_sky, start_room_opens, rooms_join, has_castle_creatures]),
]


def check(level):
    for rule in (rule for levels, rules in RULES if level.number in levels for rule in rules):
        level.section.require(rule(level), rule.__doc__)
