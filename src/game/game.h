// The game record: the player's ROM on a machine, and all that the program adds to it from frame to frame.
#pragma once

#include "core/fm/music.h"
#include "game/arena_match.h"
#include "game/food.h"
#include "game/patches.h"
#include "game/rewind.h"
#include "recomp/program.h"
#include "render/builder.h"
#include "render/icons.h"
#include "render/title/picture_pack.h"
#include "text/endtext.h"

namespace game {

/// Large, and its machine points into it: keep it on the heap. A record shares nothing with another, so two can run on
/// two threads, except for an arena round: the arena's few process-wide values belong to the one machine that runs a
/// round. Install a ROM before anything else.
struct Game {
    Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // What its owner chooses, at any time. So are `foods.choice` and the settings in `inputs`.
    recomp::Runner wanted_runner = recomp::Runner::Routines;  ///< from the next reset on
    bool rewind_on = true;
    bool fm_on = false;
    bool timer_on = false;
    bool build_in_step = true;  ///< `step_frame` builds a picture; clear it when a worker does, or nobody looks
    int view_width = 0;         ///< 256 to 688 pixels; 0 for no view

    tss::Machine machine;     ///< its ROM is the working image, with stages, texts and food written into it
    render::Builder builder;  ///< for the pictures built on this thread
    Bytes untouched_rom;      ///< extended like the working image
    recomp::Program program;
    recomp::Runner runner = recomp::Runner::Interpreter;
    Patches patches;
    endtext::State ending;
    fm::Music fm_music;
    Foods foods;
    ui::IconTable icons;
    ui::IconPack icon_pack;

    Rewind rewind;
    int rewind_mark = 0;  ///< as `render::HudInfo` has it
    RunTimer timer;
    Run run;
    Arena arena;                          ///< made with the record, and kept for its life
    std::array<u8, kSeats> arena_pads{};  ///< the seats' bytes, in the game's pad layout; the app fills them each frame
    int arena_rounds_seen = 0;            ///< `arena.round_count` when the wide view last started afresh

    render::BuildInputs inputs;  ///< for the next picture, over the whole canvas: each build narrows a copy to the view
    const render::ArtPack* built_pack = nullptr;  ///< what `builder` was made for
    u64 built_pack_serial = 0;                    ///< a pack can be loaded anew in place
    bool built_wide = true;
    std::unique_ptr<render::Frame> current = std::make_unique<render::Frame>();  ///< the picture built last
    std::unique_ptr<render::Frame> previous = std::make_unique<render::Frame>();

    // Each is raised as this record does the same to its own builder, so that a builder elsewhere can follow.
    int tracker_resets = 0;
    int builder_remakes = 0;
    int frame_invalidations = 0;

    bool has_rom() const { return !untouched_rom.empty(); }

    /// Takes a normalised image and resets. A refusal leaves the record as it was.
    bool install_rom(ByteSpan image, std::string& error);

    /// Power-on, with the untouched image. Ends a run or an arena round.
    void reset();

    /// Runs one frame. Its sound is appended to `machine.samples`.
    void step_frame(u8 pad1, u8 pad2, bool pause);

    /// Goes back one frame, silently. False when the history is used up.
    bool rewind_step();

    /// Brings `inputs` up to date with the frame and the owner's choices.
    void refresh_inputs();

    /// The HUD values of this frame, and the run timer's text when `timer_text` is set and the timer runs.
    void fill_hud(render::Overlay& overlay, bool timer_text) const;

    /// Builds the next picture on this thread into `current`.
    void build_frame();

    /// Starts the tracker afresh: the level may have changed behind the same addresses.
    void reset_tracker();
    /// Replaces the builder by a fresh one, and the frames by frames that are not valid.
    void remake_builder();
    /// The next picture does not follow from the last.
    void invalidate_frames();

    /// The run begins when the game is next started from its title.
    void start_run(u32 seed, bool reset_machine, const RunOptions& options);

    /// On failure `error` says why and the game is at power-on.
    bool start_arena(u32 seed, const SeatKinds& kinds, const ArenaOptions& options, std::string& error);
    void leave_arena();
    bool in_arena() const;

    /// After the foods have changed.
    void make_food_icons();

    /// Overwrites the working image in place, with the translated text and the food put back.
    void replace_image(ByteSpan image);

    /// Brings the translated text and the food in step with the image, the machine and the owner's choices.
    void keep_edits();

    void choose_patch(tss::Patch patch, bool on) { game::choose_patch(patches, machine.hooks, patch, on); }

private:
    void play_frame(const FrameInput& input);
    void refresh_texts();
    void fill_inputs();

    /// What the texts in `inputs` were made for.
    std::optional<std::pair<lang::Language, int>> texts_made_for_;
    bool just_rewound_ = false;
};

}  // namespace game
