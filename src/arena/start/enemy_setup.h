// The level's own enemies and the storm, made ready at a round's start.
#pragma once

#include <optional>

#include "arena/arena.h"

namespace game {

/// Copies the enemies' sprite tiles into free sprite patterns and places up to two walkers and two flyers.
/// `walker_kind` 0 and 1 are the two kinds of walker; any other number gives none.
void setup_enemies(Arena& arena, tss::Vdp& vdp, int walker_kind, bool bats);

/// Copies the tiles of the sprite set at this ROM offset that are not copied yet. False when the level never loaded
/// some of them, or when the free patterns ran out.
bool load_sprite_set(Arena& arena, tss::Vdp& vdp, u32 offset);

/// A floor for a walker near `wanted_x`.
std::optional<Point> place_enemy(const Arena& arena, float wanted_x);

/// The clearest height for a flyer near `x`.
float flyer_height(const Arena& arena, float x);

u32 enemy_sprite_set(const Enemy& enemy);

/// The cloud's tiles come from the ROM, in colours of the level's palette. Without seven free patterns there is none.
void setup_storm(Arena& arena, tss::Vdp& vdp);

}  // namespace game
