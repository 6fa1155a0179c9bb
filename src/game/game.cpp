/*
 * Runs the player's game frame by frame and keeps the program's additions in step with it.
 * Installing an image fills the record's tables and ends in a reset. From then on steps in both
 * directions meet in `play_frame`, which sets pads and patches, runs the machine, and then renews
 * texts and food. A forward step can first store a snapshot with its input; a backward step
 * restores one and plays that frame again. An arena round has neither rewind nor pause.
 */
#include "game/game.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "base/rom_file.h"
#include "core/rom_map.h"
#include "game/spawn.h"

namespace game {
namespace {

/// The game is not ready for the pause interrupt while it starts up.
constexpr u64 kFirstPauseFrame = 120;

/// The game throws its entities away between lives and levels.
bool between_levels(u8 state) {
    using enum ram::Mode;
    const ram::Mode mode = ram::mode_of(state);
    // This leans on the order of the enumerators: a mode added before Title would count as between
    // levels too.
    return mode <= Title || mode == LevelStart || mode == LifeLost;
}

}  // namespace

Game::Game() {
    connect_patches(patches, machine.hooks);
    machine.before_frame = [this](tss::Machine&) { run_step(*this); };
}

bool Game::install_rom(ByteSpan image, std::string& error) {
    if (image.size() != base::kRomSize) {
        error = "not a Tessel System ROM (size)";
        return false;
    }
    std::optional<recomp::Program> identified = recomp::identify(image, error);
    if (!identified) return false;

    // No member has been written up to here, which is what keeps the old game whole after a
    // refusal. A failing icon pack further down is only logged.
    program = std::move(*identified);
    untouched_rom.assign(image.begin(), image.end());
    untouched_rom.resize(rom::kWorkingSize);
    machine.rom = untouched_rom;
    run.recent.clear();

    msgtext::install(patches.messages, program.sha1, untouched_rom);
    endtext::install(ending, program.sha1, untouched_rom);
    install_foods(foods, untouched_rom);
    ui::build_icons(icons, untouched_rom);
    make_food_icons();
    inputs.keys = &render::art_keys_for(program.sha1);
    if (std::string why; !ui::load_icon_pack(icon_pack, image, why)) base::log("%s", why.c_str());
    inputs.icon_pack = ui::icon_pack(icon_pack);

    choose_patch(tss::Patch::Coins, true);
    reset();
    return true;
}

void Game::make_food_icons() {
    for (const int choice : {kRiceBall, kHamburger}) {
        const Food& food = foods.by_choice[choice];
        ui::make_food_icon(icons, choice == kHamburger, food.tiles, food.x, untouched_rom);
    }
}

void Game::reset() {
    end_arena(*this);
    end_run(*this);
    msgtext::reset(patches.messages, machine);
    machine.reset();
    runner = recomp::install(machine, program, wanted_runner);
    replace_image(untouched_rom);
    patches.state = {};
    fm_music.reset();
    rewind.clear();
    rewind_mark = 0;
    timer = {};
    // The scroll words noted in `inputs` belong to a frame from before the reset.
    inputs.sub_valid = false;
    remake_builder();
}

void Game::replace_image(ByteSpan image) {
    std::ranges::copy(image, machine.rom.begin());
    // The copy has just overwritten the texts and the food in the working image, so they go back
    // in after it.
    keep_edits();
    reset_tracker();
}

void Game::keep_edits() {
    const bool translate = msgtext::enabled(patches.messages);
    choose_patch(tss::Patch::MsgText, translate);
    msgtext::keep(patches.messages, machine);
    endtext::keep(ending, machine, translate);
    apply_food(foods, machine);
}

void Game::step_frame(u8 pad1, u8 pad2, bool pause) {
    const FrameInput input{pad1, pad2, pause && machine.frame >= kFirstPauseFrame && !in_arena()};
    if (rewind_on && !in_arena()) {
        Rewind::Entry& entry = rewind.push();
        take_snapshot(*this, entry.before);
        // The pause is stored as already filtered, so a replay gets exactly what the frame got.
        entry.input = input;
    } else {
        // Frames played without an entry would leave a gap in the history, so it is emptied.
        rewind.clear();
    }
    // The first forward step after a rewind keeps the mark, and the second clears it.
    if (!std::exchange(just_rewound_, false)) rewind_mark = 0;

    if (in_arena()) step_arena(*this);
    play_frame(input);
    if (build_in_step) {
        refresh_inputs();
        build_frame();
    }
}

bool Game::rewind_step() {
    if (in_arena()) return false;
    const Rewind::Entry* entry = rewind.step_back();
    rewind_mark = entry ? 1 : 2;
    just_rewound_ = true;
    if (!entry) return false;

    restore_snapshot(*this, entry->before);
    const std::size_t heard = machine.samples.size();
    play_frame(entry->input);
    // Playing the frame again also appends its sound; cutting back to the old length keeps the
    // rewind silent.
    machine.samples.resize(heard);
    if (build_in_step) {
        refresh_inputs();
        build_frame();
    }
    return true;
}

void Game::play_frame(const FrameInput& input) {
    machine.pad1 = input.pad1;
    machine.pad2 = input.pad2;
    machine.pause = input.pause;
    machine.sound_extra = fm_on ? &fm_music : nullptr;

    // Once it has placed entities the patch stays on until the game has loaded them, or they would come twice.
    SpawnState& spawn = patches.state.spawn;
    patches.spawn_reach = spawn_reach(inputs.widescreen ? view_width : 0);
    choose_patch(tss::Patch::Spawn, patches.spawn_reach > 0 || spawn.active);

    // These must be read before the machine runs, which changes them.
    inputs.sub_words = {machine.ram_word(ram::kScrollX), machine.ram_word(ram::kHero + ram::entity::kXFraction)};
    inputs.sub_number = machine.vdp.frame_number;  // the picture before, whose frame left these words
    inputs.sub_valid = true;

    machine.run_frame();

    const u8 state = machine.ram_at(ram::kGameState);
    if (between_levels(state)) spawn_reset(spawn);
    advance(timer, state);
    keep_edits();
}

}  // namespace game
