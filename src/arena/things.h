// What moves in the arena besides the players.
#pragma once

#include "arena/player.h"

namespace game {

/// The three pictures of a broken block.
enum class Rubble { Rock, Box, Brick };

/// The picture number that a piece of debris keeps in its `owner`: the first of its two patterns, counted in pairs
/// from the debris patterns, as the game numbers them.
constexpr int debris_picture(Rubble rubble) {
    switch (rubble) {
        case Rubble::Rock: return 24;
        case Rubble::Box: return 22;
        case Rubble::Brick: break;
    }
    return 26;
}

/// The `tag` of the item that VO_HIGH_ITEM keeps on a ledge.
inline constexpr int kHighItemTag = 99;

/// The storm's cloud, 24 x 16, which drifts over the arena and strikes.
enum class StormState { Away, Drifting, Charging, Striking, Fading };

}  // namespace game
