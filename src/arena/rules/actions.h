// What a player does with its pad, and where its body or ride meets others: punches, rams, stomps, shield zaps and
// pushes.
#pragma once

#include "arena/arena.h"

namespace game {

/// Punching, firing, throwing, crouching, steering and leaving a ride, for a player in play.
void act(Arena& arena, int index, u8 pad);

/// Lowers the punch and lets it act on its frames: the button and blocks at its eighth, enemies and players while
/// it is out.
void punch_step(Arena& arena, tss::Machine& machine, int index);

/// A fast bike knocks down whoever it meets.
void bike_ram(Arena& arena, int index);

/// A player falling onto a Whirlskiff's rotor bounces off and knocks the ride.
void stomp_rotor(Arena& arena, int index);

/// A ride that ran into a wall breaks it or is knocked; a rotor that met a ceiling is knocked. Clears `ceiling_hit`.
void ride_against_walls(Arena& arena, tss::Machine& machine, int index);

/// Lowers the shield and lets it zap unprotected opponents close by.
void shield_step(Arena& arena, int index);

/// Moves players who stand in each other apart, pair by pair.
void push_apart(Arena& arena);

}  // namespace game
