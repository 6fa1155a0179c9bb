// The art packs: loading them, making one from the player's ROM, and asking first when that may not be wanted.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "packgen/make.h"
#include "render/art_pack.h"

namespace app {

struct App;

/// The pack thread writes `ok` and `error`, and then sets `done`.
struct PackMaking {
    std::string pack_path;
    u64 pack_started_ms = 0;
    bool pack_from_prompt = false;

    packgen::Progress pack_progress;
    bool pack_ok = false;
    std::string pack_error;
    std::atomic<bool> pack_done{false};
    std::thread pack_thread;
};

struct PackFlow {
    render::ArtPack art_pack;
    render::ArtPack art_pack_2x;

    std::shared_ptr<PackMaking> pack_making;  ///< null unless a pack is being made
    bool pack_asked = false;                  ///< the question at the start has been dealt with
    bool pack_requested = false;              ///< the player said "Make it now"
    bool pack_prompt_at_start = false;
    std::string pack_kept_rom;  ///< dropped while a pack was being made
};

void load_packs(App& app);

/// The pack for an "art" value. One that is not loaded gives way to the other, and then to null: the console's art.
const render::ArtPack* pack_for(const PackFlow& packs, int art);

/// Every turn: decides at the first start, begins a making that was asked for, and takes a finished one in.
void follow_pack_making(App& app);

struct MakingStatus {
    float fraction = 0;
    int seconds = 0;
    bool from_prompt = false;
};

/// Only while a pack is being made.
MakingStatus making_status(const PackFlow& packs);

/// At exit.
void stop_pack_making(App& app);

}  // namespace app
