/*
 * Builds the entity layer for one picture in a fixed order. State that belongs to another map is
 * dropped first, then the arm is planned, the objects tracked, the arm finished and the ghosts
 * moved on. The objects come from the table that the previous call copied, because the sprites
 * show the frame before, so the new copy has to be made last.
 */
#include "base/log.h"
#include "render/entities/pass.h"
#include "render/track/tracker.h"

namespace render {
namespace {

/// Tracks and ghosts are placed in one map, and last only while its level is being played. False when they are dropped.
bool keep_or_reset(EntityPass& pass) {
    EntityState& state = pass.state;
    const ram::Mode mode = ram::mode_of(pass.machine.ram_at(ram::kGameState));
    const bool playing = pass.tracker.following && pass.tracker.map &&
                         (mode == ram::Mode::Play || mode == ram::Mode::Room || mode == ram::Mode::Demo);
    const u64 serial = pass.tracker.map ? pass.tracker.map->serial : 0;
    // A new serial means another map, in which the stored level places mean nothing. While play is
    // stopped the reset repeats on each call.
    if (!playing || serial != state.entity_serial) {
        state.slots.fill({});
        state.ghosts.clear();
        state.entity_serial = serial;
        state.entities_primed = false;
    }
    return playing;
}

void trace_summary(const EntityPass& pass) {
    const std::vector<Sprite>& sprites = pass.out.sprites;
    const auto added = static_cast<int>(std::ranges::count_if(sprites, &Sprite::extra));
    const auto fading = static_cast<int>(std::ranges::count_if(sprites, [](auto& sprite) { return sprite.alpha < 1; }));
    if (added == 0 && fading == 0 && pass.state.ghosts.empty()) return;

    std::string places;
    for (const Sprite& sprite : sprites) {
        if (sprite.extra) places += base::format(" %d,%d t%d", sprite.x, sprite.y, sprite.cell);
    }
    base::trace("entities frame %u: %d extra sprites, %d fading, %zu ghosts:%s\n", pass.out.number, added, fading,
                pass.state.ghosts.size(), places.c_str());
}

void copy_object_table(EntityPass& pass) {
    EntityState& state = pass.state;
    state.objects_cam = pass.camera();
    state.object_count = std::min<int>(pass.machine.ram_at(ram::kEntityCount), kObjectSlots);
    // The pointer is a machine address, made an offset into `ram` here. The bounds check covers
    // the whole table, so a pointer below RAM or a table that runs past its end copies nothing and
    // marks the table invalid for the next picture.
    const int start = pass.machine.ram_word(ram::kEntityTablePointer) - static_cast<int>(tss::kRamStart);
    state.objects_valid =
        start >= 0 && start + state.object_count * ram::entity::kSize <= static_cast<int>(tss::kRamSize);
    for (int slot = 0; state.objects_valid && slot < state.object_count; ++slot) {
        std::copy_n(&pass.machine.ram[start + slot * ram::entity::kSize], ram::entity::kSize,
                    state.objects[slot].begin());
    }
}

}  // namespace

void build_entities(EntityState& state, const tss::Machine& machine, const WideTracker& tracker, float view_right_edge,
                    Frame& out, std::vector<WingRecord>& records) {
    const tss::VdpRegisters& registers = machine.vdp.lines[0].regs;
    EntityPass pass{state, machine, tracker, out, records, view_right_edge};
    pass.mode = {registers.tall_sprites(), registers.sprites_shifted()};
    pass.room_mode = tracker.castle || (out.bd_vertical && out.page_left < out.page_right);
    records.clear();

    const bool playing = keep_or_reset(pass);
    // Without a valid table the tracks stay as they were, but the arm and the ghosts still get
    // their step.
    if (state.objects_valid) {
        if (playing) plan_arm(pass);
        track_objects(pass);
    }
    finish_arm(pass);
    update_ghosts(pass);
    state.entities_primed = true;

    if (kEntityDebug.present()) trace_summary(pass);
    copy_object_table(pass);
}

}  // namespace render
