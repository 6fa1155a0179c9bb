/*
 * Animates the level's tiles by copying pattern bytes from the ROM into video memory on every 18th
 * call. A ROM table gives a word for the level, and the entry of kRoutines with that address says
 * which animations to run. Animations of equal cycle length share a phase in anim, whose first
 * element counts the frames.
 */
#include <array>

#include "arena/rules/items.h"
#include "base/bytes.h"
#include "core/rom_map.h"

namespace game {
namespace {

constexpr int kLastAnimatedLevel = 17;
constexpr u32 kPatternBank = 0x14000;  ///< where the frame words point, seen at 0x8000
constexpr int kStepFrames = 18;

enum class Cycle { Four, Six };

struct Animation {
    Cycle cycle;
    u32 frames;  ///< the table of frame words
    unsigned bytes;
    unsigned vram;
};

struct Routine {
    u16 address;
    std::array<Animation, 2> animations;
    int count;
};

constexpr std::array kRoutines{
    Routine{0x15D2, {{{Cycle::Six, 0x1620, 64, 0x1100}}}, 1},
    Routine{0x15DF, {{{Cycle::Six, 0x162C, 64, 0x08C0}}}, 1},
    Routine{0x15EC, {{{Cycle::Four, 0x1638, 96, 0x09E0}}}, 1},
    Routine{0x15F9, {{{Cycle::Four, 0x1640, 96, 0x08A0}, {Cycle::Six, 0x1620, 64, 0x1100}}}, 2},
    Routine{0x1612, {{{Cycle::Four, 0x1648, 96, 0x0B40}}}, 1},
};

// Steps before use, so from phase 0 a cycle of four shows 1, 2, 3 and then 0.
int advance(int& phase, int length) { return phase = phase + 1 < length ? phase + 1 : 0; }

}  // namespace

void Arena::animate_tiles(tss::Machine& machine) {
    if (++anim[0] < kStepFrames) return;
    anim[0] = 0;
    const int level = this->level;
    if (level < 1 || level > kLastAnimatedLevel) return;
    // Levels count from 1 and words take two bytes: level 3 reads 4 bytes into the table. An
    // address that matches no routine leaves the tiles alone.
    const u16 address = base::word_at(this->rom, rom::kTileAnimators + 2 * static_cast<u32>(level - 1));
    for (const Routine& routine : kRoutines) {
        if (routine.address != address) continue;
        for (int a = 0; a < routine.count; ++a) {
            const Animation& animation = routine.animations[a];
            const int phase = animation.cycle == Cycle::Four ? advance(anim[1], 4) : advance(anim[2], 6);
            const u16 word = base::word_at(this->rom, animation.frames + 2 * static_cast<u32>(phase));
            const u32 source = kPatternBank + (word & rom::kBankMask);
            for (unsigned i = 0; i < animation.bytes; ++i)
                machine.vdp.vram[(animation.vram + i) % tss::kVramSize] = base::byte_at(this->rom, source + i);
        }
    }
}

}  // namespace game
