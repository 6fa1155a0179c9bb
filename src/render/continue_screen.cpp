/*
 * Recognises the offer by the game's state, the lives and one tile, and stops the tracker there.
 */
#include "render/continue_screen.h"

#include "core/ram_map.h"
#include "render/name_table.h"

namespace render {
namespace {

constexpr int kOfferColumn = 10, kOfferRow = 10;
constexpr u8 kOfferTile = 0xD7;

}  // namespace

bool shows_continue_screen(const tss::Machine& machine, const u8* vram, const tss::VdpRegisters& regs) {
    // Only the low byte of the name word is compared, so the tile number's ninth bit and the flags
    // do not count.
    return ram::mode_of(machine.ram_at(ram::kGameState)) == ram::Mode::LifeLost && machine.ram_at(ram::kLives) == 1 &&
           (Video::name_word(vram, regs, kOfferColumn, kOfferRow) & 0xFF) == kOfferTile;
}

void let_go_at_continue(WideTracker& tracker, const tss::Machine& machine) {
    if (tracker.following && shows_continue_screen(machine, machine.vdp.vram.data(), machine.vdp.regs))
        tracker.following = false;
}

}  // namespace render
