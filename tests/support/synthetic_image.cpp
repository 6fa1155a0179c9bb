/*
 * Builds one fixed image: random bytes with well-formed Z80 blocks written over them at the game's
 * entries. The blocks are laid from the last entry back to the first, so that the room up to the
 * next one is known. `write_block` takes the ending from a hook, else from the known exits, else
 * by drawing, then puts fillers in front and aims the jump. The seeds are fixed, so a change to a
 * table or to the order of draws changes the image.
 */
#include "support/synthetic_image.h"

#include <algorithm>
#include <random>
#include <utility>

#include "base/rom_file.h"
#include "recomp/fingerprint.h"
#include "support/machines.h"

namespace test {
namespace {

using recomp::Exit;

/// Straight instructions to fill blocks with. None of them aims at the mapper.
const std::vector<Bytes> kFillers{
    {0x3C},                    // INC A
    {0x05},                    // DEC B
    {0x7E},                    // LD A,(HL)
    {0x12},                    // LD (DE),A
    {0x89},                    // ADC A,C
    {0x23},                    // INC HL
    {0x1F},                    // RRA
    {0xFE, 0x40},              // CP n
    {0xCB, 0x46},              // BIT 0,(HL)
    {0xC5, 0xC1},              // PUSH BC; POP BC
    {0x3A, 0x23, 0xC0},        // LD A,(nn)
    {0x32, 0x40, 0xC2},        // LD (nn),A
    {0x21, 0x00, 0xC3},        // LD HL,nn
    {0xDD, 0x34, 0x05},        // INC (IX+d)
    {0xFD, 0xCB, 0x01, 0xDE},  // SET 3,(IY+d)
};

struct Ending {
    Exit exit;
    int share;  ///< How many of the game's blocks end so.
    Bytes bytes;
};

// A share of 0 keeps an ending from being drawn, so it occurs only where a hook or a known exit
// asks for it. Zero operands are placeholders for `write_block` to fill in.
const std::vector<Ending> kEndings{
    {Exit::None, 485, {}},
    {Exit::Break, 0, {0xFB}},
    {Exit::Repeat, 0, {0xED, 0xB0}},
    {Exit::Jump, 300, {0xC3, 0, 0}},
    {Exit::JumpIf, 378, {0xCA, 0, 0}},
    {Exit::Relative, 164, {0x18, 0}},
    {Exit::RelativeIf, 598, {0x38, 0}},
    {Exit::Djnz, 65, {0x10, 0}},
    {Exit::JumpRegister, 9, {0xE9}},
    {Exit::Call, 909, {0xCD, 0, 0}},
    {Exit::CallIf, 16, {0xC4, 0, 0}},
    {Exit::Restart, 94, {0xD7}},
    {Exit::Return, 428, {0xC9}},
    {Exit::ReturnIf, 336, {0xD0}},
    {Exit::ReturnFromInterrupt, 0, {0xED, 0x45}},
};

constexpr int kLongestBlock = 70;  ///< A longer way to the next entry is mostly data.

struct Draft {
    const recomp::Symbols& game = recomp::game_symbols();
    std::mt19937 random{1};
    Bytes image = random_bytes(base::kRomSize, 2);

    template <class T>
    T pick(const std::vector<T>& choices) {
        return choices[random() % choices.size()];
    }
};

const Ending& ending_of(Exit exit) { return *std::ranges::find(kEndings, exit, &Ending::exit); }

const Ending& draw_ending(Draft& draft, int room) {
    constexpr unsigned kLargestShare = 909;
    if (room > kLongestBlock) return ending_of(Exit::Return);
    // Draws evenly, then accepts by share: `JumpIf` passes 378 times in 909, `Call` whenever it
    // fits. The empty ending fits any room, so the loop can end.
    for (;;) {
        const Ending& ending = kEndings[draft.random() % kEndings.size()];
        if (std::ssize(ending.bytes) <= room && std::cmp_less(draft.random() % kLargestShare, ending.share))
            return ending;
    }
}

/// Long jumps and calls go to routines and short jumps stay in their own, so that routines keep a natural size.
void aim(Draft& draft, u16 start, u16 end, Bytes& exit) {
    const auto& routines = draft.game.routines;
    if (exit.size() == 3) {
        const u16 target = std::next(routines.begin(), draft.random() % routines.size())->first;
        exit = {exit[0], tss::low_byte(target), tss::high_byte(target)};
        return;
    }
    // A short jump may go from the start of its routine to the start of the next, within -128 to
    // 127 of the byte after it. A drawn block is at most 70 long, so its own entry is in reach and
    // there is a target to pick.
    const auto next = routines.upper_bound(start);
    const int lowest = std::max(end - 128, next == routines.begin() ? 0 : +std::prev(next)->first);
    const int highest = std::min(end + 127, next == routines.end() ? 0xBFFF : +next->first);
    std::vector<int> targets;
    for (int address = lowest; address <= highest; ++address)
        if (draft.game.entries[address]) targets.push_back(address);
    exit[1] = static_cast<u8>(draft.pick(targets) - end);
}

/// Where the target is stated.
void aim_at(Bytes& exit, u16 end, u16 target) {
    if (exit.size() == 3) exit = {exit[0], tss::low_byte(target), tss::high_byte(target)};
    if (exit.size() == 2) exit[1] = static_cast<u8>(target - end);
    // A restart keeps its target in bits 3 to 5: 0xD7 aimed at 0x28 becomes 0xEF.
    if (exit.size() == 1) exit[0] = static_cast<u8>((exit[0] & ~0x38) | target);
}

void write_block(Draft& draft, u16 start, int room) {
    const auto hooked = std::ranges::find(recomp::kHookedBlocks, start, &recomp::HookedBlock::address);
    const bool is_hooked = hooked != recomp::kHookedBlocks.end();
    const auto stated = draft.game.exits.find(start);
    const Ending& ending = is_hooked                          ? ending_of(hooked->exit)
                           : stated != draft.game.exits.end() ? ending_of(stated->second)
                                                              : draw_ending(draft, room);
    // A block that goes on has to fill the room exactly, or it would run into random bytes before
    // the next entry. Other blocks without a hook stop within 12 bytes and leave the rest as data.
    const int length = std::min(room, is_hooked ? hooked->length : goes_on(ending.exit) ? room : 12);

    Bytes code, exit = ending.bytes;
    // Fillers that do not fit are drawn again; those of one byte see to it that the length is met
    // exactly.
    for (int left = length - static_cast<int>(exit.size()); std::ssize(code) < left;)
        if (const Bytes filler = draft.pick(kFillers); std::ssize(code) + std::ssize(filler) <= left)
            place(code, code.size(), filler);
    const u16 end = static_cast<u16>(start + length);
    // Endings such as 0xED 0xB0 have no zero operand, so without a stated target they stay as they
    // are.
    if (is_hooked && hooked->target)
        aim_at(exit, end, *hooked->target);
    else if (exit.size() > 1 && exit.back() == 0)
        aim(draft, start, end, exit);
    place(code, code.size(), exit);
    place(draft.image, start, code);
}

}  // namespace

const Bytes& synthetic_image() {
    static const Bytes image = [] {
        constexpr u16 kEndOfCode = 0x9ECD;
        Draft draft;
        for (int start = kEndOfCode - 1, next = kEndOfCode; start >= 0; --start) {
            if (!draft.game.entries[start]) continue;
            write_block(draft, static_cast<u16>(start), next - start);
            next = start;
        }
        return draft.image;
    }();
    return image;
}

}  // namespace test
