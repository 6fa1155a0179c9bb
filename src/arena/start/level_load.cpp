// The round's stage is built into the arena's copy of the ROM, and the game is run until it shows it.
#include <algorithm>

#include "arena/rom_layout.h"
#include "arena/start/phases.h"
#include "arena/switches.h"
#include "core/ram_map.h"
#include "randomizer/build_stage.h"
#include "text/lang.h"

namespace game {
namespace {

const base::Switch kNoMusic{"VO_NO_MUSIC", base::Switch::each_time};

/// The presses that take the game from its title into the level, by frame.
struct Press {
    int first, last;
    u8 pad;
};
constexpr std::array kPresses{Press{200, 204, tss::pad::kButton1}, Press{400, 404, tss::pad::kButton1},
                              Press{600, 604, tss::pad::kButton2}};

u8 loading_pad(int frame) {
    for (const Press& press : kPresses)
        if (frame >= press.first && frame <= press.last) return press.pad;
    return 0;
}

bool choosing_level(u8 state) { return ram::mode_of(state) == ram::Mode::LevelStart; }

constexpr u8 kLevelShown = ram::running(ram::Mode::Play);

}  // namespace

bool patch_loader(Bytes& rom) {
    using namespace rom_layout::loader_patch;
    if (rom.size() <= kTarget + 1) return false;
    if (rom[kOpcode] != kOpcodeValue || rom[kSecond] != rom[kFirst] || rom[kTarget] != kTargetLow ||
        rom[kTarget + 1] != kTargetHigh)
        return false;
    for (const u32 offset : {kSecond, kThird}) {
        rom[offset] = kTargetLow;
        rom[offset + 1] = kTargetHigh;
    }
    return true;
}

bool Arena::build_level(RoundSetup& start) {
    rom = base_rom;
    std::string error;
    const stagegen::StageRequest request = stagegen::arena_request(seed, narrow);
    if (!stagegen::build_stage(rom, request, &start.facts, error)) return start.fail(error);
    level = start.facts.level_slot;
    return true;
}

bool Arena::load_level(RoundSetup& start) {
    tss::Machine& machine = start.machine;
    if (runs_arena(machine))
        machine.set_run_callback(saved_run_cpu);
    else
        saved_run_cpu = machine.run_cpu;

    patch_loader(rom);
    if (machine.rom.size() >= rom.size())
        std::ranges::copy(rom, machine.rom.begin());
    else
        machine.rom = rom;
    machine.map_pages();
    machine.reset();

    int shown = 0;
    for (int frame = 0; frame < kLoadingFrames && shown < kShownFrames; ++frame) {
        machine.pad1 = loading_pad(frame);
        machine.pad2 = 0;
        machine.pause = false;
        if (choosing_level(machine.ram_at(ram::kGameState))) machine.ram_at(ram::kLevel) = static_cast<u8>(level);
        machine.quiet = frame != kLoadingFrames - 1 && shown != kShownFrames - 1;
        machine.run_frame();
        machine.samples.clear();
        shown += machine.ram_at(ram::kGameState) == kLevelShown;
    }
    machine.quiet = false;
    machine.pad1 = 0;
    return shown >= kShownFrames || start.fail(lang::tr(lang::Id::SAY_ARENA_FAILED));
}

void Arena::hold_game(tss::Machine& machine) {
    machine.set_run_callback(arena_run_cpu);
    machine.psg.reset();
    sounds.clear();

    const int level = machine.ram_at(ram::kLevel);
    const u8 song = level == 0 || kNoMusic.present() ? 0 : rom_byte(rom_layout::kLevelSongs + static_cast<u32>(level));
    if (kNoCountdown.present()) {
        music_after_countdown = 0;
        music = song;
        arena_pending_sound = song;
    } else {
        music_after_countdown = song;
        music = 0;
        arena_pending_sound = sound::kCountdown;
    }
    music_pending = false;
    arena_sound_request = false;
    machine.samples.clear();
    for (u16 address = ram::kEntities; address < ram::kEntitiesEnd; ++address) machine.ram_at(address) = 0;
}

}  // namespace game
