"""Numbers the blocks and writes the block tables of bank 5. Looks share a table while their numbers allow."""

from looks import FIRST_LOOSE_NUMBER
from rom import words
from tiles import FLIP_X

LEFTWARD_TABLE = 0x14200
EMPTY_BLOCK = 0x14503  # the empty block, which the arena draws where a block breaks above water, or a crusher was
EMPTY_WORDS = [FLIP_X] * 4  # the blank tile, turned round
PADDING = range(0x17ED3, 0x18000)  # room for the blocks of a stage that is turned round

# Blocks that the program draws by itself: label, look, and the character of the piece.
NAMED_BLOCKS = [("block_crusher_shaft", "keep", "I"), ("block_crusher_head", "keep", "V")]
NAMED_TILES = [("TILE_BOX_SKULL", "X"), ("TILE_BOX_QUESTION", "?"), ("TILE_BOX_STAR", "+")]


class BlockTable:
    def __init__(self, reserved):
        self.loose = [number for number in range(FIRST_LOOSE_NUMBER, 256) if number not in reserved]
        self.records = {}
        self.address = None

    def admit(self, look):
        """Gives the look's blocks their numbers here, or None when they do not fit."""
        pinned = {block.number: block.words for block in look.blocks() if block.number is not None}
        loose = [block for block in look.blocks() if block.number is None]
        if len(loose) > len(self.loose) or any(self.records.get(n, record) != record for n, record in pinned.items()):
            return None
        numbers = {block: self.loose.pop(0) if block.number is None else block.number for block in look.blocks()}
        self.records.update({number: block.words for block, number in numbers.items()})
        return numbers

    def write(self, rom, offset=None):
        data = words(rom.store(5, words(self.records.get(number, self.records[0]))) for number in range(256))
        self.address = rom.place(offset, data) if offset else rom.store(5, data)


def build(rom, looks, leftward_look):
    """Gives (table, numbers by block) for each look's name."""
    reserved = {block.number for look in looks.values() for block in look.blocks()}
    leftward, shared, seats = BlockTable(reserved), [], {}
    for look in looks.values():
        spare = BlockTable(reserved)
        for table in [leftward] if look is leftward_look else shared + [spare]:
            if numbers := table.admit(look):
                seats[look.name] = (table, numbers)
                break
        look.section.require(look.name in seats, "has too many blocks")
        if spare.records:
            shared.append(spare)
    leftward.write(rom, LEFTWARD_TABLE)
    for table in shared:
        table.write(rom)

    rom.place(PADDING.start, b"\xFF" * len(PADDING))
    rom.symbols["block_empty"] = rom.place(EMPTY_BLOCK, words(EMPTY_WORDS))
    for label, look, character in NAMED_BLOCKS:
        rom.symbols[label] = rom.store(5, words(looks[look].block(character).words))
    for label, character in NAMED_TILES:
        rom.symbols[label] = looks["keep"].block(character).words[0] & 0xFF
    return seats
