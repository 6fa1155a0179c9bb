"""The data half of the cartridge image: what lies where, the room that is left, and the names the program uses."""

from sources import SourceError
from tiles import TILE_BYTES, pack_planes

BANK_SIZE = 0x4000
BANK_SELECT = 0x80
VRAM_WRITE = 0x4000
PALETTE_WRITE = 0xC000

# The ranges between the program and the fixed tables, by bank. Bank 1 is always mapped.
FREE_RANGES = {
    1: [(0x6700, 0x6F40), (0x7106, 0x7200), (0x7BB0, 0x7EF0)],
    2: [(0x8000, 0x8170), (0x8290, 0x84E3), (0x85B0, 0x8BBD), (0x8E10, 0x8F00), (0x8F60, 0x90A7), (0x9180, 0x97DD),
        (0xA000, 0xB127), (0xB170, 0xB305)],
    3: [(0xC000, 0xC480), (0xC4A2, 0x10000)],
    4: [(0x10060, 0x14000)],
    5: [(0x14000, 0x14200), (0x14450, 0x14503), (0x1450B, 0x16F11)],
    6: [(0x18000, 0x1C000)],
    7: [(0x1C000, 0x1C3A9), (0x1C529, 0x1D349), (0x1D5E9, 0x1DB29), (0x1DDC9, 0x1E0A9), (0x1E189, 0x1EFC9),
        (0x1F109, 0x1FC9E), (0x1FCBE, 0x20000)],
}
ANY_BANK = (3, 4, 5, 6, 7)


def address(offset):
    """Where the processor sees a ROM offset: banks 0 and 1 in place, the others in slot 2."""
    return offset if offset < 2 * BANK_SIZE else 2 * BANK_SIZE + offset % BANK_SIZE


def words(values):
    return b"".join(value.to_bytes(2, "little") for value in values)


def load_entry(offset, command, length):
    """One entry of a load list. A length of 0 stands for four packed planes."""
    return bytes([BANK_SELECT + offset // BANK_SIZE]) + words([address(offset), command, length])


class Rom:
    def __init__(self):
        self.chunks = {}  # offset: bytes
        self.label_tables = {}  # offset: (label of the program, how many words hold it)
        self.symbols = {}
        self.free = {bank: [list(span) for span in spans] for bank, spans in FREE_RANGES.items()}
        self.stored = {}

    def place(self, offset, data):
        """Puts data at a fixed offset and gives its address."""
        for start, other in self.chunks.items():
            if start < offset + len(data) and offset < start + len(other):
                raise SourceError(f"data at {offset:#x} runs into the data at {start:#x}")
        self.chunks[offset] = bytes(data)
        return address(offset)

    def reserve(self, size, banks):
        """The offset of that many bytes, from the smallest range of one bank or the largest of several.

        Data that may lie anywhere so leaves room in each bank for the data that must lie there.
        """
        spans = [span for bank in banks for span in self.free[bank] if span[1] - span[0] >= size]
        if not spans:
            raise SourceError(f"no room for {size} more bytes in bank {', '.join(map(str, banks))}")
        span = (min if len(banks) == 1 else max)(spans, key=lambda span: span[1] - span[0])
        span[0] += size
        return span[0] - size

    def store_offset(self, data, banks):
        """Finds room for data. Equal data is stored once."""
        key = (bytes(data), banks)
        if key not in self.stored:
            self.stored[key] = self.reserve(len(data), banks)
            self.place(self.stored[key], data)
        return self.stored[key]

    def store(self, bank, data):
        return address(self.store_offset(data, (bank,)))

    def raw_entry(self, command, data):
        return load_entry(self.store_offset(data, ANY_BANK), command, len(data))

    def packed_entry(self, command, data):
        packed = pack_planes(data)
        if len(packed) >= len(data):
            return self.raw_entry(command, data)
        return load_entry(self.store_offset(packed, ANY_BANK), command, 0)

    def tile_entries(self, runs):
        return [self.packed_entry(VRAM_WRITE + first * TILE_BYTES, data) for first, data in runs]

    def load_list(self, entries):
        return self.store(1, b"".join(entries) + b"\0")

    def room_left(self):
        return {bank: sum(end - start for start, end in spans) for bank, spans in self.free.items()}

    def assembly(self):
        """One section for each unbroken stretch of data, named after its offset."""
        lines, end = [], None
        for offset, data in sorted(self.chunks.items()):
            if offset != end or offset % BANK_SIZE == 0:
                lines.append(f"\t.section .at{offset:05X}")
            lines += ["\t.byte " + ",".join(map(str, data[at:at + 32])) for at in range(0, len(data), 32)]
            end = offset + len(data)
        for offset, (label, count) in sorted(self.label_tables.items()):
            lines += [f"\t.section .at{offset:05X}"] + [f"\t.word {label}"] * count
        return lines

    def equates(self):
        return [f"\t.equ {name}, {value:#06x}" for name, value in sorted(self.symbols.items())]
