// What the game record tells the frame builder and the HUD.
#include <utility>

#include "base/switch.h"
#include "game/game.h"
#include "text/lang.h"

namespace game {
namespace {

const base::Switch kTimeOfDay{"VO_TIME", base::Switch::each_time};

struct TitleItem {
    lang::Id label;
    std::string_view icon_label;  ///< icons are found by the English labels
};

// Icons and labels are both stored by position, so this order is the order of the title's items in
// `inputs`.
constexpr std::array<TitleItem, 5> kTitleItems{{
    {lang::Id::TITLE_PLAY, "CLASSIC"},
    {lang::Id::TITLE_RUN, "ZANTHOR RUN"},
    {lang::Id::TITLE_ARENA, "ARENA"},
    {lang::Id::TITLE_OPTIONS, "OPTIONS"},
    {lang::Id::TITLE_QUIT, "QUIT"},
}};

void fill_run_inputs(render::BuildInputs& inputs, const Run& run) {
    constexpr int kUsualDiveAcross = 3;
    // -1 stands for no run. While one is on, a stage below zero counts as the first.
    inputs.run_stage = run.record.on ? std::max(run.stage, 0) : -1;
    // Stages count from 0: with a length of 10, 0 to 9 are ordinary and 10 is the final one.
    inputs.run_final = inputs.run_stage >= run.record.length;
    inputs.run_seed = run.record.seed;
    inputs.run_length = run.record.length;
    inputs.dive_across = run.facts.boat_screens_less_one != 0 ? run.facts.boat_screens_less_one : kUsualDiveAcross;
}

}  // namespace

void Game::refresh_inputs() {
    // This goes first, because the texts depend on the `run_stage` and `run_final` that it sets.
    fill_inputs();
    refresh_texts();
}

void Game::fill_inputs() {
    inputs.time_override = kTimeOfDay.number();

    inputs.messages = &patches.messages;
    inputs.ending = &ending;

    inputs.food_top_x = foods.chosen().x[0];
    // Null when the chosen food has the image's own tiles. Otherwise the pointer leads into
    // `foods`, so it follows the choice only when the inputs are filled again.
    inputs.food_tiles = foods.swapped() ? foods.chosen().tiles.data() : nullptr;
    ui::set_food_icon(icons, foods.choice == kHamburger);
    for (std::size_t item = 0; item < kTitleItems.size(); ++item) {
        const render::Icon* icon = ui::icon(icons, ui::icon_for_label(kTitleItems[item].icon_label));
        // A label without an icon gives null.
        inputs.title_icons[item] = icon ? icon->data() : nullptr;
    }

    fill_run_inputs(inputs, run);
    fill_arena_inputs(*this);
}

void Game::refresh_texts() {
    // The final stage has one key whatever its number, since its label shows none.
    const std::pair wanted{lang::current(), inputs.run_final ? RunRecord::kLongest : inputs.run_stage};
    // The optional starts empty and equals no pair, so the first call always makes the texts.
    if (std::exchange(texts_made_for_, wanted) == wanted) return;

    for (std::size_t item = 0; item < kTitleItems.size(); ++item)
        inputs.title_labels[item] = lang::tr(kTitleItems[item].label);
    // Players count from 1, so stage 0 is labelled 1.
    inputs.map_run_label = inputs.run_final ? lang::tr(lang::Id::RUN_BANNER_FINAL)
                                            : lang::format_n(lang::Id::RUN_BANNER, inputs.run_stage + 1);
    inputs.final_label = lang::tr(lang::Id::RUN_FINAL);
}

void Game::fill_hud(render::Overlay& overlay, bool timer_text) const {
    overlay.hud.rewind_mark = rewind_mark;
    // Assigned on every call, so that an old time does not linger once the timer is off or
    // waiting.
    overlay.timer = timer_text && timer_on && timer.state != RunTimer::kWaiting ? game::timer_text(timer) : "";
    fill_arena_hud(*this, overlay.hud);
}

void Game::build_frame() {
    render::follow_settings(builder, *current, built_pack, built_pack_serial, built_wide, inputs);
    render::BuildInputs narrowed = inputs;
    render::set_view_width(narrowed, view_width);
    render::build_next(builder, current, previous, machine, narrowed);
    // Comes last, since it writes into the picture just built and reads that picture's `lives_on`.
    fill_hud(current->overlay, current->overlay.lives_on);
}

void Game::reset_tracker() {
    ++tracker_resets;
    builder.tracker.reset();
}

void Game::remake_builder() {
    ++builder_remakes;
    render::renew(builder);
    current = std::make_unique<render::Frame>();
    previous = std::make_unique<render::Frame>();
}

void Game::invalidate_frames() {
    ++frame_invalidations;
    // The frames themselves stay allocated; only their flags are cleared, and the builder is kept.
    current->valid = previous->valid = false;
}

}  // namespace game
