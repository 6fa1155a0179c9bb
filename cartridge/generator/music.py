"""Songs and effects: note lists become the streams that the sound driver plays from bank 2."""

import re

from rom import address, words
from sources import read_sections

FIRST_SOUND, LAST_SOUND = 0x81, 0xB3
SPARE_SOUND = "tick"  # answers the requests that have no sound of their own
RECORDS, RECORD_SIZE = 0xC118, 32
ACTIVE, OWN_NOISE = 0x80, 0x40
SONG, ENDLESS = 0x80, 0x81  # in place of an effect's priority
HIGHEST_PRIORITY = 0x70

# A stream's bytes: below 0x80 the length of the notes that follow, 0x80 a rest, then notes, then commands.
REST = 0x80
COMMANDS = {"unit": 0xE0, "volume": 0xE1, "end": 0xE2, "envelope": 0xE3, "vibrato": 0xE4, "goto": 0xE5, "sweep": 0xE6}
ENVELOPE_HOLD = 0x80

PSG_CLOCK = 3579545
LOWEST_NOTE, NOTE_COUNT = 45, 64  # as MIDI counts: the A of 110 Hz has the longest period that the chip can hold
STEPS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}

# The voices that a sound may have: channel record, the chip's latch, flags.
VOICES = {
    "lead": (0, 0x80, ACTIVE), "second": (1, 0xA0, ACTIVE), "bass": (2, 0xC0, ACTIVE),
    "drums": (3, 0xE0, ACTIVE | OWN_NOISE), "tone": (4, 0xA0, ACTIVE), "noise": (5, 0xE0, ACTIVE | OWN_NOISE),
    "rush": (6, 0xE0, ACTIVE),
}
SONG_VOICES = ("lead", "second", "bass", "drums")


def periods():
    """Entry 0 is the rest."""
    hertz = (440 * 2 ** ((LOWEST_NOTE + note - 69) / 12) for note in range(NOTE_COUNT))
    return [0] + [round(PSG_CLOCK / 32 / frequency) for frequency in hertz]


class Instruments:
    def __init__(self, rom, envelopes, drums):
        self.envelopes = [name for name, *_ in envelopes.rows()]
        self.drums = [name for name, *_ in drums.rows()]
        shapes = [rom.store(2, bytes(map(int, steps)) + bytes([ENVELOPE_HOLD])) for _, *steps in envelopes.rows()]
        rom.symbols["sound_envelopes"] = rom.store(2, words(shapes))
        rom.symbols["sound_drums"] = rom.store(2, bytes(byte for _, control, envelope in drums.rows()
                                                        for byte in (int(control, 0), self.envelope(envelope))))
        rom.symbols["sound_periods"] = rom.store(2, words(periods()))

    def envelope(self, name):
        return 1 + self.envelopes.index(name)

    def note(self, section, name):
        if name == "r":
            return REST
        if name in self.drums:
            return REST + 1 + self.drums.index(name)
        match = re.fullmatch(r"([a-g])([#b]?)(\d)", name)
        section.require(match, f"cannot play {name}")
        letter, accidental, octave = match.groups()
        note = 12 * (int(octave) + 1) + STEPS[letter] + {"#": 1, "b": -1, "": 0}[accidental] - LOWEST_NOTE
        section.require(0 <= note < NOTE_COUNT, f"{name} is out of the chip's range")
        return REST + 1 + note


def expand_repeats(text):
    """`( ... )x4` plays what it holds four times."""
    while match := re.search(r"\(([^()]*)\)x(\d+)", text):
        text = text[:match.start()] + f" {match[1]} " * int(match[2]) + text[match.end():]
    return [word for word in text.split() if word != "|"]


def compile_voice(section, instruments, text):
    """The stream without its ending, and its length in units."""
    stream, length, total = bytearray(), None, 0
    for word in expand_repeats(text):
        if "=" in word:
            command, value = word.split("=")
            section.require(command in COMMANDS, f"has no command {command}")
            number = instruments.envelope(value) if command == "envelope" else int(value)
            stream += bytes([COMMANDS[command], number & 0xFF])
            continue
        name, _, new_length = word.partition(":")
        if new_length and int(new_length) != length:
            length = int(new_length)
            stream.append(length)
        section.require(length and length < REST, f"{word} needs a length from 1 to 127")
        stream.append(instruments.note(section, name))
        total += length
    return bytes(stream), total


def store_voice(rom, stream, unit, repeats):
    stream = bytes([COMMANDS["unit"], unit]) + stream
    if not repeats:
        return rom.store(2, stream + bytes([COMMANDS["end"]]))
    offset = rom.reserve(len(stream) + 3, (2,))
    return rom.place(offset, stream + bytes([COMMANDS["goto"]]) + words([address(offset)]))


def store_sound(rom, instruments, section):
    """Priority or kind, the number of voices, and for each its record, flags, latch and stream."""
    kind, _, _, *marks = section.heading
    options = dict(mark.partition("=")[::2] for mark in marks)
    texts = {}
    for voice, *notes in section.rows():
        section.require(voice in VOICES and (voice in SONG_VOICES) == (kind == "song"), f"cannot have a {voice} voice")
        texts[voice] = texts.get(voice, "") + " " + " ".join(notes)
    voices = {voice: compile_voice(section, instruments, text) for voice, text in texts.items()}
    repeats = "repeats" in options
    if repeats:
        longest = max(total for _, total in voices.values())
        for voice, (_, total) in voices.items():
            section.require(longest % total == 0, f"{voice} lasts {total} units and drifts against {longest}")
    priority = int(options.get("priority", "0"), 0)
    section.require(priority <= HIGHEST_PRIORITY, "has too high a priority")
    data = bytes([SONG if kind == "song" else ENDLESS if repeats else priority, len(voices)])
    for voice, (stream, _) in voices.items():
        record, latch, flags = VOICES[voice]
        start = store_voice(rom, stream, int(options.get("unit", 1)), repeats)
        data += words([RECORDS + record * RECORD_SIZE]) + bytes([flags, latch]) + words([start])
    return rom.store(2, data)


def build(rom):
    instruments = Instruments(rom, *read_sections("music/instruments.txt"))
    sounds = {}
    for section in read_sections("music/songs.txt", "music/effects.txt"):
        kind, name, request = section.heading[:3]
        request = int(request, 0)
        section.require(FIRST_SOUND <= request <= LAST_SOUND and request not in sounds, "needs a request of its own")
        sounds[request] = store_sound(rom, instruments, section)
        rom.symbols[f"{'SONG' if kind == 'song' else 'SFX'}_{name.upper()}"] = request
    spare = sounds[rom.symbols[f"SFX_{SPARE_SOUND.upper()}"]]
    rom.symbols["sound_table"] = rom.store(2, words(sounds.get(n, spare) for n in range(FIRST_SOUND, LAST_SOUND + 1)))
