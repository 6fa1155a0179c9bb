/*
 * Moves the enemies and settles their contact with players. step_enemies counts a defeated one
 * down until it returns, and lets a living one move, animate and then meet players at its new
 * place. Walkers turn at walls and ledges, while flyers swing around a fixed height. Touching a
 * player hurts it through hit(), unless a bike runs the enemy over.
 */
#include <cmath>

#include "arena/arena.h"
#include "arena/rules/hits.h"
#include "arena/rules/traps.h"
#include "arena/switches.h"
#include "base/log.h"

namespace game {
namespace {

using Enemy = Arena::Enemy;

const base::Switch kEnemyCheck{"VO_ENEMY_CHECK"};

constexpr float kFlyerSwing = 14;

float heading(const Enemy& enemy) { return enemy.vx > 0 ? 1.0f : -1.0f; }

// Looks 9 ahead for a wall at two heights and for ground just below the feet. On a turn the enemy
// stays where it is for that frame, so it never steps over the edge.
void walk(const Arena& arena, Enemy& enemy) {
    const float probe = enemy.x + 9 * heading(enemy);
    if (arena.solid_at(probe, enemy.y - 6) || arena.solid_at(probe, enemy.y - 14) ||
        !arena.solid_at(probe, enemy.y + 2))
        enemy.vx = -enemy.vx;
    else
        enemy.x += enemy.vx;
}

void fly(const Arena& arena, Enemy& enemy) {
    // A full swing takes about 126 frames.
    enemy.phase += 0.05f;
    const float x = enemy.x + enemy.vx;
    bool turn = x < -24 || x > 280;
    const float side = 2 * heading(enemy);
    // Checks the whole height of the swing, not just the present one, or the flyer could swing
    // into a wall after passing above or below its edge. For a base of 100 it tests 74 to 114 in
    // steps of 4.
    for (float y = enemy.base_y - 26; !turn && y <= enemy.base_y + 16; y += 4)
        turn = arena.solid_at(x + side - 6, y) || arena.solid_at(x + side + 6, y);
    if (turn)
        enemy.vx = -enemy.vx;
    else
        enemy.x = x;
    // Worked out from the base height each time, so rounding can't make the flyer drift.
    enemy.y = std::sin(enemy.phase) * kFlyerSwing + enemy.base_y;
}

void animate(Enemy& enemy) {
    const int step = enemy.kind == Enemy::Kind::Flyer ? 8 : 16;
    if (++enemy.anim_count >= step) {
        enemy.anim_count = 0;
        // Grows without limit; layout_height takes it modulo the number of frames.
        ++enemy.anim_frame;
    }
}

void meet_players(Arena& arena, Enemy& enemy) {
    for (int i = 0; i < kPlayers; ++i) {
        const Arena::Player& player = arena.players[i];
        if (!player.in_play() || std::abs(player.x - enemy.x) >= 10 || std::abs((player.y - 10) - (enemy.y - 7)) >= 14)
            continue;
        // A bike defeats any enemy but a spiky one, which hurts its rider like anyone else.
        if (player.ride == Arena::Ride::Bike && enemy.kind != Enemy::Kind::Spiky && !arena_bike_old()) {
            arena.enemy_defeated(enemy);
            return;
        }
        // Called in each frame of contact; hit() ignores it while the player is still safe. With
        // kNobody as attacker, no player is credited for the touch itself.
        arena.hit(kNobody, i, {.strength = 9, .dir = player.x >= enemy.x ? 1.0f : -1.0f});
    }
}

void trace(const Arena& arena) {
    if (!kEnemyCheck.present() || arena.frame % 30 != 0) return;
    for (const Enemy& enemy : arena.enemies) {
        if (enemy.dead != 0) continue;
        const float body = enemy.kind == Enemy::Kind::Flyer ? enemy.y - 4 : enemy.y - 8;
        base::trace("enemy f%d level %d kind %d at %.0f,%.0f body_in_block %d\n", arena.frame, arena.level,
                    static_cast<int>(enemy.kind), enemy.x, enemy.y, arena.solid_at(enemy.x, body) ? 1 : 0);
    }
}

}  // namespace

void Arena::step_enemies() {
    trace(*this);
    for (Enemy& enemy : enemies) {
        // The frame in which the count reaches zero only places the enemy; it moves and can hurt
        // from the next one. If no place is found, it returns where it fell.
        if (enemy.dead > 0) {
            // A walker comes back at a fresh place near where it fell, a flyer where it was.
            if (--enemy.dead == 0 && enemy.kind != Enemy::Kind::Flyer)
                if (const std::optional<Point> place = place_enemy(enemy.x)) {
                    enemy.x = place->x;
                    enemy.y = place->y;
                }
            continue;
        }
        if (enemy.kind == Enemy::Kind::Flyer)
            fly(*this, enemy);
        else
            walk(*this, enemy);
        animate(enemy);
        meet_players(*this, enemy);
    }
}

}  // namespace game
