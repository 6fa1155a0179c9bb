/*
 * Steps flying, chasing and shooting objects once per pass and lets the arena's hazards act on
 * players. update_objects sends each entry of the item list through move_object, which picks the
 * mover for its kind. What a pass creates or breaks is gathered in an ObjectPass and applied after
 * the walk, so indices stay valid while blows may still append to the list. An object ends by
 * having its timer set to 0, and the sweep at the end of update_objects removes it. hazards_step
 * is separate, but the ghosts it raises join the same list.
 */
#include "arena/rules/objects.h"

#include <algorithm>
#include <cmath>

#include "arena/name_table.h"
#include "arena/rules/blocks.h"
#include "arena/rules/hits.h"
#include "arena/rules/items.h"

namespace game {
namespace {

using Item = Arena::Item;
using ItemKind = Arena::ItemKind;
using Player = Arena::Player;

constexpr int kGhostRests = 1141;  ///< a ghost moves once its timer is below this
constexpr float kGhostSpeed = 1.1f;
constexpr int kSkullBlockRest = 300;
constexpr int kTurretShots = 8;
constexpr int kShieldFrames = 480;

/// A place where a flying object met a block, for the owner.
struct BlockHit {
    float x, y;
    int owner;
};

/// What one pass over the objects makes.
struct ObjectPass {
    Arena& arena;
    // Kept apart from the list until the walk is over, so a new turret or shot makes its first
    // move in the next pass.
    std::vector<Item> made;
    std::vector<BlockHit> block_hits;
};

// A speed of 0 counts as leftward.
float towards(float speed) { return speed > 0 ? 1.0f : -1.0f; }

// There is no limit at the top, so an object above the screen lives on until its timer ends.
bool out_of_arena(const Item& item) { return item.x < -256 || item.x > 512 || item.y > 200; }

/// Whether the ghost leaves this player alone.
bool ghost_proof(const Player& player) {
    // The safe counter is not consulted: what protects a player who has just come in is
    // ghost_guard, which enter_player sets to the same length.
    return !is_target(player) || player.ghost_guard != 0 || player.powder != 0 || player.shield != 0 ||
           player.launch_frames != 0;
}

// Meeting a block sets only the local flag, so in that same step the shot can still strike
// players, and more than one of them. A shot whose timer has run out strikes nobody.
void move_shot(ObjectPass& pass, Item& shot) {
    Arena& arena = pass.arena;
    shot.x += shot.vx;
    --shot.timer;
    bool ended = out_of_arena(shot);
    if (arena.solid_at(shot.x, shot.y)) {
        ended = true;
        pass.block_hits.push_back({shot.x, shot.y, shot.owner});
    }
    for (int j = 0; j < kPlayers && shot.timer > 0; ++j) {
        const Player& player = arena.players[j];
        if (j == shot.owner || !is_target(player) || std::abs(player.x - shot.x) >= 10) continue;
        // For a player at y 100 a standing body is met between y 74 and y 102, a crouching one
        // only between y 90 and y 102. A shot at y 85 therefore passes over a croucher.
        const bool met =
            player.crouch ? std::abs((player.y - 4) - shot.y) < 6 : std::abs((player.y - 12) - shot.y) < 14;
        if (!met || arena.teammates(shot.owner, j)) continue;
        // Copied before the blow, so that a wave is counted only if it cost a life or put the
        // victim out.
        const int lives = player.lives;
        arena.hit(shot.owner, j, {.strength = 8, .dir = towards(shot.vx)});
        const Player& after = arena.players[j];
        if (shot.kind == ItemKind::Wave && shot.owner >= 0 && (after.lives < lives || after.out != 0))
            ++arena.stats[shot.owner].bracelet_hits;
        ended = true;
    }
    if (ended) shot.timer = 0;
}

void move_debris(Item& piece) {
    piece.vy += 0.22f;
    piece.x += piece.vx;
    piece.y += piece.vy;
    --piece.timer;
}

// Holds on to the prey between checks and compares all players again when the timer is a multiple
// of 30 or the prey has become ghost-proof. With the prey at 50 and another player at 40, 50 - 12
// = 38 keeps the prey; a rival at 35 would win.
int ghost_target(const Arena& arena, const Item& ghost) {
    const int prey = ghost.tag;
    const bool keep = prey >= 0 && !ghost_proof(arena.players[prey]) && ghost.timer % 30 != 0;
    if (keep) return prey;
    int choice = kNobody;
    float best = 0;
    for (int j = 0; j < kPlayers; ++j) {
        const Player& player = arena.players[j];
        if (ghost_proof(player)) continue;
        float distance = length(player.x - ghost.x, (player.y - 12) - ghost.y);
        if (j == prey) distance -= 12;  // it sticks to its prey
        if (choice == kNobody || distance < best) {
            choice = j;
            best = distance;
        }
    }
    return choice;
}

void move_ghost(Arena& arena, Item& ghost) {
    // From 1200 the timer reaches 1141 after 59 steps, so the first movement comes on the 60th.
    if (--ghost.timer >= kGhostRests) return;
    ghost.tag = ghost_target(arena, ghost);
    if (ghost.tag == kNobody) return;
    const Player& prey = arena.players[ghost.tag];
    const float dx = prey.x - ghost.x, dy = (prey.y - 12) - ghost.y;
    // The lower bound of 1 avoids a division by zero when the ghost sits exactly on its prey.
    const float distance = std::max(length(dx, dy), 1.0f);
    ghost.vx = dx / distance * kGhostSpeed;
    ghost.vy = dy / distance * kGhostSpeed;
    ghost.x += ghost.vx;
    ghost.y += ghost.vy;

    // Whoever is touched first in seat order is caught, not just the prey.
    for (int j = 0; j < kPlayers; ++j) {
        const Player& player = arena.players[j];
        if (ghost_proof(player) || std::abs(player.x - ghost.x) >= 9 || std::abs((player.y - 12) - ghost.y) >= 14)
            continue;
        ++arena.stats[j].ghost_catches;
        // Credit goes to the owner only if it is a valid seat other than the victim's own.
        const int owner = ghost.owner >= 0 && ghost.owner < kPlayers && ghost.owner != j ? ghost.owner : kNobody;
        ghost.timer = 0;
        if (arena.pause <= 0) arena.knock_out(j, owner);
        return;
    }
}

// Flies in an arc until it meets something solid or drops below y 200, where it ends without
// effect. On solid ground tag 2 shields the thrower, unless that player is out, and tag 1 leaves a
// turret that faces the way the capsule flew.
void move_capsule(ObjectPass& pass, Item& capsule) {
    Arena& arena = pass.arena;
    --capsule.timer;
    capsule.vy = std::min(capsule.vy + 0.125f, 3.0f);
    capsule.x += capsule.vx;
    capsule.y += capsule.vy;
    if (!arena.solid_at(capsule.x, capsule.y) && capsule.y <= 200) return;
    capsule.y = cell_top(capsule.y);
    capsule.timer = 0;
    if (capsule.y > 200) return;
    if (capsule.tag == 2) {
        if (capsule.owner >= 0 && capsule.owner < kPlayers && arena.players[capsule.owner].out == 0) {
            arena.players[capsule.owner].shield = kShieldFrames;
            arena.queue_sound(sound::kShield);
        }
    } else if (capsule.tag == 1) {
        Item turret;
        turret.kind = ItemKind::Turret;
        turret.x = capsule.x;
        turret.y = capsule.y;
        turret.vx = towards(capsule.vx);
        turret.owner = capsule.owner;
        turret.timer = 241;
        turret.landed = true;
        turret.tag = kTurretShots;
        pass.made.push_back(turret);
    }
}

// The timer starts at 241, so the first step brings it to 240 and fires at once. Shots follow at
// 210, 180 and so on; the eighth, at 30, brings tag to 0 and the turret ends in that step.
void move_turret(ObjectPass& pass, Item& turret) {
    Arena& arena = pass.arena;
    if (--turret.timer % 30 == 0) {
        if (turret.tag-- > 0) {
            // Used when there is nobody to aim at; vx is just a facing here, as a turret does not
            // move.
            float direction = towards(turret.vx);
            float best = 0;
            bool found = false;
            for (int j = 0; j < kPlayers; ++j) {
                const Player& player = arena.players[j];
                if (j == turret.owner || !is_target(player)) continue;
                const float distance = length(player.x - turret.x, player.y - turret.y);
                if (!found || distance < best) {
                    found = true;
                    best = distance;
                    direction = player.x < turret.x ? -1.0f : 1.0f;
                }
            }
            Item shot;
            shot.kind = ItemKind::TurretShot;
            shot.x = turret.x;
            shot.y = turret.y - 8;
            shot.vx = 2 * direction;
            shot.owner = turret.owner;
            shot.timer = 240;
            pass.made.push_back(shot);
            arena.queue_sound(sound::kTurret);
        }
    }
    if (turret.tag < 1) turret.timer = 0;
}

// Runs along the floor with its centre 8 above it and falls where the floor ends. A wall up to 5
// pixels ahead ends it before the players are tested, so it cannot strike anyone in that step.
void move_turret_shot(Arena& arena, Item& shot) {
    --shot.timer;
    const float side = shot.vx > 0 ? 5.0f : -5.0f;
    if (arena.solid_at(shot.x + side, shot.y) || arena.solid_at(shot.x + side, shot.y - 6)) shot.timer = 0;
    shot.x += shot.vx;
    if (!arena.solid_at(shot.x, shot.y + 8)) shot.vy = std::min(shot.vy + 0.25f, 4.0f);
    shot.y += shot.vy;
    if (shot.vy > 0 && arena.solid_at(shot.x, shot.y + 8)) {
        shot.y = cell_top(shot.y + 8) - 8;
        shot.vy = 0;
    }
    if (out_of_arena(shot)) shot.timer = 0;
    for (int j = 0; j < kPlayers && shot.timer > 0; ++j) {
        const Player& player = arena.players[j];
        if (j == shot.owner || !is_target(player) || std::abs(player.x - shot.x) >= 9 ||
            std::abs((player.y - 12) - shot.y) >= 14)
            continue;
        shot.timer = 0;
        arena.hit(shot.owner, j, {.strength = 8, .dir = towards(shot.vx)});
    }
}

void move_object(ObjectPass& pass, std::size_t index) {
    Arena& arena = pass.arena;
    // A copy: a blow may wreck a ride, whose puffs grow the list.
    Item object = arena.items[index];
    switch (object.kind) {
        case ItemKind::Shot:
        case ItemKind::Wave: move_shot(pass, object); break;
        case ItemKind::Debris: move_debris(object); break;
        case ItemKind::Ghost: move_ghost(arena, object); break;
        case ItemKind::ThrownCapsule: move_capsule(pass, object); break;
        case ItemKind::Turret: move_turret(pass, object); break;
        case ItemKind::TurretShot: move_turret_shot(arena, object); break;
        default: arena.move_item(object); break;
    }
    // Stored by index, since the list's storage may have moved during the call. Changes made to
    // this entry in the meantime are overwritten.
    arena.items[index] = object;
}

}  // namespace

Item make_ghost(float x, float y, int owner, int prey) {
    Item ghost;
    ghost.kind = ItemKind::Ghost;
    ghost.x = x;
    ghost.y = y;
    ghost.owner = owner;
    ghost.timer = kGhostFrames;
    // The ghost first moves at timer 1140, a multiple of 30, so ghost_target compares all players
    // then and this prey has only its lead of 12 pixels.
    ghost.tag = prey;
    return ghost;
}

void Arena::update_objects(tss::Machine& machine) {
    ObjectPass pass{*this, {}, {}};
    // Fixed before the walk: entries that blows append are not moved until the next pass.
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) move_object(pass, i);
    items.insert(items.end(), pass.made.begin(), pass.made.end());
    for (const BlockHit& block : pass.block_hits)
        if (on_screen(block.x, block.y)) break_block(machine, block.x, block.y, block.owner);
    return_boxes(machine);
    // Comes last because removing entries earlier would shift the indices that the walk relies on.
    std::erase_if(items, [](const Item& item) { return item.timer <= 0; });
}

void Arena::hazards_step() {
    for (SkullBlock& block : skull_blocks)
        if (block.timer > 0) --block.timer;
    for (int i = 0; i < kPlayers; ++i) {
        const Player& player = players[i];
        if (!is_target(player) || player.launch_frames != 0) continue;
        // Powder, shield and safe frames protect from the hazards only; the skull blocks below
        // still react to such a player.
        if (player.powder == 0 && player.shield == 0 && player.safe == 0) {
            const float x = player.x, y = player.y;
            const bool caught = hazard_at(x, y - 2) || hazard_at(x, y - 9) || crusher_at(x, y - 4) ||
                                crusher_at(x, y - 22) || shower_at(x, y - 4) || shower_at(x, y - 20);
            if (caught) {
                if (pause <= 0) knock_out(i, kNobody);
                continue;
            }
        }
        if (!player.on_ground || !player.on_foot()) continue;
        for (SkullBlock& block : skull_blocks) {
            // The range is half open, so a player on the border of two adjacent blocks wakes only
            // the right-hand one. A block that has raised a ghost rests for 300 steps.
            if (block.timer != 0 || player.x < block.x || player.x >= block.x + 16 || std::abs(player.y - block.y) >= 3)
                continue;
            items.push_back(make_ghost(block.x + 8, block.y + 10, kNobody, i));
            block.timer = kSkullBlockRest;
        }
    }
}

}  // namespace game
