/*
 * Drives a machine frame by frame for tests. Whatever runs frames here goes through `hold`, so
 * samples do not pile up, and the pad bits stay as the last call left them. `start_level` begins
 * by pressing through the title and then waits for the hero.
 */
#include "support/player.h"

#include "base/png.h"

namespace test {

std::unique_ptr<tss::Machine> power_on(const Bytes& image) {
    auto machine = std::make_unique<tss::Machine>();
    machine->rom = image;
    machine->quiet = true;
    machine->reset();
    return machine;
}

void hold(tss::Machine& machine, u8 pads, int frames) {
    machine.pad1 = pads;
    for (int frame = 0; frame < frames; ++frame) {
        machine.run_frame();
        machine.samples.clear();
    }
}

void tap(tss::Machine& machine, u8 pads) {
    hold(machine, pads);
    hold(machine, 0);
}

void tap_pause(tss::Machine& machine) {
    machine.pause = true;
    hold(machine, 0);
    machine.pause = false;
    hold(machine, 0);
}

void replay(tss::Machine& machine, std::span<const u8> pads) {
    for (const u8 held : pads) hold(machine, held);
}

bool hold_until(tss::Machine& machine, u8 pads, u8 state, int limit) {
    // The state is looked at before a frame is run, so a machine already there runs none.
    for (int frame = 0; frame < limit && machine.ram_at(ram::kGameState) != state; ++frame) hold(machine, pads);
    return machine.ram_at(ram::kGameState) == state;
}

bool start_level(tss::Machine& machine, int level) {
    if (!hold_until(machine, tss::pad::kButton1, ram::entering(ram::Mode::LevelStart))) return false;
    // Put in once the title is past but before play begins, so that the game goes on into the
    // level asked for.
    machine.ram_at(ram::kLevel) = static_cast<u8>(level);
    if (!hold_until(machine, 0, ram::running(ram::Mode::Play))) return false;
    constexpr int kLongestHold = 120;
    // Play can begin with the hero in a state that ignores the pad; he gets up to 120 frames to
    // leave it.
    for (int frame = 0; frame < kLongestHold; ++frame) {
        if (hero_byte(machine, ram::entity::kState) < hero_state::kDying) return true;
        hold(machine, 0);
    }
    return false;
}

std::unique_ptr<tss::Machine> playing_level(int level, const Bytes& image) {
    auto machine = power_on(image);
    return start_level(*machine, level) ? std::move(machine) : nullptr;
}

bool save_picture(const tss::Machine& machine, const std::string& path) {
    return base::write_png(path, machine.vdp.picture.data(), tss::kScreenWidth, tss::kScreenHeight, false);
}

}  // namespace test
