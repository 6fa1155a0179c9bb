// What a computer player makes for this frame: items, boxes, its dig plan, rivals, dangers to flee or keep out of,
// a place to wander to, and the trapdoor's button.
#include "arena/cpu/route_probe.h"
#include "arena/cpu/think.h"
#include "base/log.h"

namespace game {
namespace {

using Box = Arena::Box;
using Crusher = Arena::Crusher;
using DigPlan = Arena::DigPlan;
using Item = Arena::Item;
using ItemKind = Arena::ItemKind;
using Persona = Arena::Persona;
using Plan = Arena::Plan;
using Player = Arena::Player;

// Traces the player whose number, counted from 1, the switch gives.
const base::Switch kDigTrace{"VO_DIG_TRACE"};

// Leaves think.cost alone. Steps that compete by distance, such as items and boxes, must store
// their cost themselves, or later candidates are held against an old one.
void set_goal(Think& think, float x, float y, GoalKind kind) {
    think.gx = x;
    think.gy = y;
    think.kind = kind;
}

// Relies on the order of the enumerators: whatever stands between Powder and BigFist counts as a
// power-up.
bool is_power_up(ItemKind kind) {
    return kind == ItemKind::Bracelet || (kind >= ItemKind::Powder && kind <= ItemKind::BigFist);
}

/// Whether the player may go for a landed item: not a ride or a power-up while riding, and not one near a goal
/// given up lately.
bool worth_going_for(const Think& think, const Item& item) {
    const Player& me = think.me;
    if (!item.landed || !is_pickup(item.kind)) return false;
    if (!me.on_foot() && (is_ride(item.kind) || is_power_up(item.kind))) return false;
    // The same 24 by 16 pixels within which the follower's choose refuses to climb. An item there
    // would be a goal that the player makes no move towards.
    if (think.me.climb_skip_timer > 0 && std::abs(item.x - think.me.climb_skip_x) < 24 &&
        std::abs(item.y - think.me.climb_skip_y) < 16)
        return false;
    return !(think.me.avoid_timer > 0 && near_point(item.x, item.y, think.me.avoid_x, think.me.avoid_y, 24));
}

/// The distance to an item, weighted by how much the player wants it.
float item_cost(const Think& think, const Item& item, bool nav_old) {
    const Player& me = think.me;
    // Distance along both axes, scaled down by the wishes below. The factors multiply: a bracelet
    // 100 pixels off costs a greedy player 100 * 0.6 * 0.75 = 45, and 27 if it was already the
    // goal.
    float cost = std::abs(item.x - me.x) + std::abs(item.y - me.y);
    if (item.kind == ItemKind::RiceBall || item.kind == ItemKind::OneUp) {
        // Below three lives the need outweighs greed, and the two discounts are not combined: 100
        // pixels count as 35 for greedy and modest players alike.
        if (me.lives < 3)
            cost *= 0.35f;
        else if (think.greedy)
            cost *= 0.6f;
    } else {
        if (think.greedy) cost *= 0.6f;
        if (!nav_old && (item.kind == ItemKind::Bracelet || item.kind == ItemKind::BigFist)) cost *= 0.75f;
    }
    // The item pursued last frame is favoured, so that the player does not turn back and forth
    // between two at similar distances.
    if (!nav_old && near_point(item.x, item.y, think.me.item_goal_x, think.me.item_goal_y, 4)) cost *= 0.6f;
    return cost;
}

void items(Think& think) {
    if (think.arena.items.empty()) return;
    const bool nav_old = kNavOld.present();
    for (const Item& item : think.arena.items) {
        if (!worth_going_for(think, item)) continue;
        const float cost = item_cost(think, item, nav_old);
        // An item must beat the best so far by a fifth, be it the goal the frame began with or an
        // earlier item. After one at 100, the next needs less than 80, so the order of the list
        // can decide between close ones.
        if (cost < think.cost * 0.8f) {
            set_goal(think, item.x, item.y, GoalKind::Item);
            think.cost = cost;
        }
    }
    // Remembered for the discount in item_cost on the next frame; kNoPlace stands for no item.
    think.me.item_goal_x = think.kind == GoalKind::Item ? think.gx : kNoPlace;
    think.me.item_goal_y = think.gy;
}

void refresh_dig_plan(Think& think) {
    DigPlan& plan = think.dig_plan;
    // Counts down even when the checks below end the call, so a pause also runs out in the air or
    // on a ride.
    if (plan.cooldown > 0) --plan.cooldown;
    if (!think.dig_mode() || !think.me.on_ground || !think.me.on_foot()) return;
    // Planned again when the arena's count of checks has moved on or the plan is more than 14
    // frames old; otherwise the old plan is kept.
    if (plan.check != think.arena.dig_checks || think.arena.frame - plan.frame > 14)
        think.arena.plan_dig(think.p, think.level);
}

bool same_box(float x, float y, float box_x, float box_y) { return near_point(x, y, box_x, box_y, 4); }

/// The box chosen this frame, if any.
struct FrameBox {
    bool chosen = false;
    float x = 0, y = 0;
};

/// Whether a box is left alone: avoided lately, or, in dig mode, the plan's own or shut in. `listed` tells whether
/// the plan lists open sides of it, which are then the only ones to go to.
bool box_skipped(const Think& think, const Box& box, bool dig, bool& listed) {
    const DigPlan& plan = think.dig_plan;
    // Reset first, as the caller reads it even when the box is skipped for none of the reasons
    // below.
    listed = false;
    if (think.me.avoid_timer > 0 && near_point(box.x, box.y, think.me.avoid_x, think.me.avoid_y, 24)) return true;
    if (!dig) return false;
    // The plan's own box is left to dig_plan_goal, which knows where to stand for it. Counting it
    // here too would let it compete with itself.
    if (plan.active && same_box(box.x, box.y, plan.box_x, plan.box_y)) return true;
    bool shut = false;
    for (const BoxPlace& place : plan.shut_boxes) shut |= same_box(box.x, box.y, place.x, place.y);
    if (shut) return true;
    for (const BoxSide& side : plan.open_sides) listed |= same_box(box.x, box.y, side.x, side.y);
    return false;
}

bool listed_open(const DigPlan& plan, const Box& box, int side) {
    bool open = false;
    // Both the box and the side must match: a box open on the left only must not draw the player
    // to its right.
    for (const BoxSide& listed : plan.open_sides)
        open |= listed.side == side && same_box(box.x, box.y, listed.x, listed.y);
    return open;
}

/// Where to stand beside a box on one side: 18 pixels off, or 34 past a breakable block, on a floor no more than 44
/// below it and under no hazard. False when there is no such place.
bool stand_beside(const Arena& arena, const Box& box, int side, Point& stand) {
    // For a box at 100 and side -1 this is 82. If a breakable block fills that place, the spot
    // beyond it at 66 is taken, provided that it is free.
    float x = box.x + 18.0f * static_cast<float>(side);
    if (arena.solid_at(x, box.y)) {
        if (!arena.breakable_at(x, box.y)) return false;
        x = box.x + 34.0f * static_cast<float>(side);
        if (arena.solid_at(x, box.y)) return false;
    }
    // Looks down from the box in steps of one 8-pixel cell. -1 stays when the screen ends before a
    // floor is found.
    float floor = -1;
    for (float y = box.y + 8; y < tss::kScreenHeight; y += 8)
        if (arena.solid_at(x, y)) {
            floor = cell_top(y);
            break;
        }
    if (floor < 0 || floor - box.y > 44) return false;
    // Tested 6 pixels above the floor and 4 to either side, so a hazard next to the standing place
    // rules it out as well.
    if (!guard_off() && (arena.hazard_at(x - 4, floor - 6) || arena.hazard_at(x + 4, floor - 6))) return false;
    stand = {x, floor};
    return true;
}

void boxes(Think& think, FrameBox& chosen) {
    const Player& me = think.me;
    const DigPlan& plan = think.dig_plan;
    // A chosen item has precedence over boxes, and a player who rides or wears a bracelet does not
    // go for them.
    if (think.kind == GoalKind::Item || !me.on_foot() || me.bracelet != 0 || think.arena.boxes.empty()) return;
    const bool dig = think.dig_mode();
    for (const Box& box : think.arena.boxes) {
        bool listed = false;
        if (box.kind == BoxKind::Skull || box_skipped(think, box, dig, listed)) continue;
        for (const int side : {-1, 1}) {
            Point stand;
            if ((listed && !listed_open(plan, box, side)) || !stand_beside(think.arena, box, side, stand)) continue;
            float cost = std::abs(stand.x - me.x) + std::abs(stand.y - me.y);
            if (dig) {
                // Work already begun makes a box nearer: half the cost after a block was broken
                // for it, 0.6 if it was last frame's box, and 0.3 when both hold.
                if (plan.broken > 0 && same_box(box.x, box.y, plan.box_x, plan.box_y)) cost *= 0.5f;
                if (same_box(box.x, box.y, plan.last_box_x, plan.last_box_y)) cost *= 0.6f;
            }
            // Boxes need a clearer gain than items: with the best cost at 200, a box must come in
            // below 120.
            if (cost < think.cost * 0.6f) {
                set_goal(think, stand.x, stand.y, GoalKind::Box);
                // The side of the box to stand on, kept for the digging that follows.
                think.me.dig_side = side;
                think.cost = cost;
                chosen = {true, box.x, box.y};
            }
        }
    }
}

void dig_plan_goal(Think& think, FrameBox& chosen) {
    DigPlan& plan = think.dig_plan;
    const Player& me = think.me;
    // The planned box gets its distance plus the plan's own surcharge. A plan already begun is
    // discounted, so that it is not dropped halfway for something slightly nearer.
    float cost = std::abs(plan.box_y + 8 - me.y) + std::abs(plan.box_x - me.x) + plan.extra;
    if (plan.frames > 0 || plan.broken > 0) cost *= 0.6f;
    // boxes has run before and may have lowered think.cost, so the plan has to beat a freely
    // reachable box by the same margin.
    if (think.dig_mode() && plan.active && think.kind != GoalKind::Item && me.on_foot() && me.bracelet == 0 &&
        cost < think.cost * 0.6f) {
        set_goal(think, plan.stand_x, plan.stand_y, GoalKind::Box);
        think.me.dig_side = plan.side;
        think.digging = true;
        chosen = {true, plan.box_x, plan.box_y};
        // Time before the countdown falls below 46 is not charged to the plan.
        if (think.arena.countdown < 46) ++plan.frames;
        constexpr std::array kAllowance{0, 60, 120};
        // The allowance is picked by level number, which must be 0, 1 or 2. A budget of 200 frames
        // lasts 200, 260 or 320.
        if (plan.frames > plan.budget + kAllowance[static_cast<std::size_t>(level_number(think.level))]) {
            // Over budget: the plan is switched off, pauses for 600 frames, and its box is noted
            // as given up. The frame of -1000 makes it count as outdated at the next refresh. The
            // goal set above still holds for this frame.
            plan.cooldown = 600;
            plan.active = false;
            plan.next_row = plan.next_col = -1;
            plan.frame = -1000;
            plan.given_up_x = plan.box_x;
            plan.given_up_y = plan.box_y;
        }
    }
    // Either kind of box goal is remembered here, for the 0.6 discount in boxes on the next frame.
    if (chosen.chosen) {
        plan.last_box_x = chosen.x;
        plan.last_box_y = chosen.y;
    } else {
        plan.last_box_x = kNoPlace;
    }
}

void write_dig_trace(const Think& think) {
    if (kDigTrace.number() != think.p + 1) return;
    const DigPlan& plan = think.dig_plan;
    const Player& me = think.me;
    // Without a next cell the row is negative and must not be looked up in the grid, so -1 is
    // printed instead.
    const int cell = plan.next_row < 0 ? -1 : think.arena.breakable.get(plan.next_row, plan.next_col);
    base::trace(
        "digtr f%d P%d at %.1f,%.1f g %d right %d t %d goal %.0f,%.0f plan %d box %.0f,%.0f next %d,%d (%d) "
        "from %.0f,%.0f side %d t %d shut %zu open %zu\n",
        think.arena.frame, think.p + 1, static_cast<double>(me.x), static_cast<double>(me.y), me.on_ground ? 1 : 0,
        me.facing > 0 ? 1 : 0, think.goal_number(), static_cast<double>(think.gx), static_cast<double>(think.gy),
        plan.active ? 1 : 0, static_cast<double>(plan.box_x), static_cast<double>(plan.box_y), plan.next_col,
        plan.next_row, cell, static_cast<double>(plan.stand_x), static_cast<double>(plan.stand_y), plan.side,
        plan.frames, plan.dig_boxes.size(), plan.open_sides.size());
}

/// A rival in play that may be fled from or roamed to.
bool rival(const Think& think, int other) {
    return other != think.p && !think.arena.teammates(think.p, other) &&
           in_play(think.arena.players[static_cast<std::size_t>(other)]);
}

void nearest_player(Think& think) {
    // Acts only while the goal is still the Middle one and its cost is above kWayBelow; a goal
    // found by the steps before is left alone.
    if (think.kind != GoalKind::Middle || think.cost <= kWayBelow || kDigSolo.present()) return;
    const Player& me = think.me;
    int best = -1;
    float best_distance = 0;
    for (int other_index = 0; other_index < kPlayers; ++other_index) {
        const Player& other = think.arena.players[static_cast<std::size_t>(other_index)];
        if (!rival(think, other_index) || other.shield != 0) continue;
        const float distance = std::abs(other.x - me.x) + std::abs(other.y - me.y);
        if (best < 0 || distance < best_distance) {
            best = other_index;
            best_distance = distance;
        }
    }
    if (best < 0) return;
    const Player& other = think.arena.players[static_cast<std::size_t>(best)];
    // Stops 36 pixels short on the near side instead of running into the rival: with the rival at
    // 100 and the player at 150 the goal is 136.
    set_goal(think, other.x <= me.x ? other.x + 36 : other.x - 36, other.y, GoalKind::Roam);
}

/// Away from a danger at `from`: 72 pixels off, or the other way when there is no floor there.
void flee_from(Think& think, float from, float reach) {
    const Player& me = think.me;
    const float away = me.x >= from ? me.x + reach : me.x - reach;
    const float back = me.x >= from ? me.x - reach : me.x + reach;
    // Looks for a floor 4 and 20 pixels below the feet, so a small step down still counts. Only
    // the way out is tested; the way back is taken as it is.
    const bool floor = think.arena.solid_at(away, me.y + 4) || think.arena.solid_at(away, me.y + 20);
    set_goal(think, floor ? away : back, me.y, GoalKind::Flee);
}

// Looks for a spot to flee to from each ghost close by. The loop goes on after one is found, so
// with several ghosts near, the last in the list sets the goal.
void ghost(Think& think) {
    const Player& me = think.me;
    if (me.powder > 0 || me.shield > 0) return;
    for (const Item& item : think.arena.items) {
        if (item.kind != ItemKind::Ghost) continue;
        const float ghost_distance = length(item.x - me.x, item.y - (me.y - 12));
        // A ghost whose tag is this player is fled from at 130 pixels, others at 90.
        if (ghost_distance > (item.tag == think.p ? 130.0f : 90.0f)) continue;
        float best = -1e9f;
        bool found = false;
        Point spot_found;
        for (const Arena::Spot& spot : think.arena.spots) {
            const float from_player = length(spot.x - me.x, spot.y - me.y);
            const float from_ghost = length(spot.x - item.x, spot.y - 12 - item.y);
            // The spot must not lie behind the ghost. With the player at 100 and the ghost at 140,
            // spots at 60 and 120 pass, while 170 would lead past it.
            const bool this_side =
                (spot.x - me.x) * (item.x - me.x) <= 0 || std::abs(spot.x - me.x) <= std::abs(item.x - me.x);
            // A spot must be within 150 pixels and at least 24 further from the ghost than the
            // player is now, or going there gains too little.
            if (from_player > 150 || from_ghost < ghost_distance + 24 || !this_side) continue;
            // Distance from the ghost is worth more than a short way: 160 from it and 100 to go
            // scores 120, ahead of 130 and 50 with 110.
            if (from_ghost - 0.4f * from_player > best) {
                best = from_ghost - 0.4f * from_player;
                spot_found = spot;
                found = true;
            }
        }
        if (found)
            set_goal(think, spot_found.x, spot_found.y, GoalKind::Flee);
        else
            flee_from(think, item.x, 72);
    }
}

void shielded_players(Think& think) {
    const Player& me = think.me;
    // A player with powder or a shield of its own does not run.
    if (me.powder != 0 || me.shield != 0 || kDigSolo.present()) return;
    for (int other_index = 0; other_index < kPlayers; ++other_index) {
        const Player& other = think.arena.players[static_cast<std::size_t>(other_index)];
        // Powder counts here just as a shield does.
        if (!rival(think, other_index) || (other.powder == 0 && other.shield == 0)) continue;
        if (std::abs(other.x - me.x) >= 72 || std::abs(other.y - me.y) >= 40) continue;
        // Fleeing from a point just beside the player, on the rival's side.
        flee_from(think, other.x > me.x ? me.x + 1 : me.x - 1, 72);
    }
}

// Turns a plain chase into the manner of two personas: the Sneak waits beside its target, the
// Runner backs off from one that may hit back. Where neither rule applies the goal is left as it
// is and the chase goes on.
void persona_moves(Think& think) {
    const Player& me = think.me;
    if (!think.chasing() || !me.on_foot() || me.bracelet != 0 || me.powder != 0 || me.fist != 0 || me.shield != 0)
        return;
    const Persona persona = think.arena.personas[static_cast<std::size_t>(think.p)];
    if (persona != Persona::Sneak && persona != Persona::Runner) return;
    const Player& target = think.target();
    if (target.hurt > 0) return;
    const float dx = target.x - me.x;
    const float distance = std::abs(target.y - me.y) + std::abs(dx);
    // Facing 0 is left, so the back is turned when the target looks away from the player on either
    // side.
    const bool back_turned = (target.facing == 0 && target.x < me.x) || (target.facing > 0 && target.x > me.x);
    if (persona == Persona::Sneak) {
        // A good moment to strike, or no moment to wait: the Sneak drops its distance and keeps
        // the chase when the target punches, is in the air, is down to its last life or shows its
        // back.
        if (target.punch != 0 || !target.on_ground || target.lives < 2 || (target.on_foot() && back_turned)) return;
        if (distance <= 22 || distance >= 140) return;
        // The place is 44 pixels short of the target. If there is no floor, it is the same
        // distance on the far side, which is not tested.
        float beside_x = dx > 0 ? target.x - 44 : target.x + 44;
        if (!think.arena.solid_at(beside_x, target.y + 4) && !think.arena.solid_at(beside_x, target.y + 20))
            beside_x = dx > 0 ? target.x + 44 : target.x - 44;
        set_goal(think, beside_x, target.y, GoalKind::Roam);
        return;
    }
    // The Runner backs off 80 pixels when closer than 72, unless the target is on its last life or
    // its back is turned within 24 pixels. Without a floor to run to it stays with the chase.
    if (distance < 72 && target.lives >= 2 && (!back_turned || std::abs(dx) >= 24)) {
        const float away_x = dx > 0 ? me.x - 80 : me.x + 80;
        if (think.arena.solid_at(away_x, me.y + 4) || think.arena.solid_at(away_x, me.y + 20))
            set_goal(think, away_x, me.y, GoalKind::Flee);
    }
}

void find_lost(Think& think) {
    const Player& me = think.me;
    // A boat on the water has no floor below it, so the search would call its rider lost.
    if (me.ride == Arena::Ride::Boat && me.on_ground) {
        think.lost = false;
        return;
    }
    bool found = false;
    // Searches downwards from the feet. Someone standing is also tested 6 pixels to each side,
    // because the feet may rest on an edge with the middle already over the gap.
    for (float y = std::max(me.y, 0.0f); y < tss::kScreenHeight && !found; y += 8) {
        found = think.arena.solid_at(me.x, y);
        if (me.on_ground) found = found || think.arena.solid_at(me.x - 6, y) || think.arena.solid_at(me.x + 6, y);
    }
    // In the air below 170 the player counts as lost even over a floor.
    think.lost = !found || (me.y > 170 && !me.on_ground);
}

void keep_out_of(Think& think, float lo, float hi, float margin) {
    const float x = think.me.x;
    // Acts when either the player or its goal lies in the band, so a player outside is stopped
    // from walking in as well.
    if (!(x > lo && x < hi) && !(think.gx > lo && think.gx < hi)) return;
    // Leaves by the nearer edge. For a band from 100 to 140 with margin 8, a player at 110 is sent
    // to 92, and so is one waiting at 60.
    const float edge = std::abs(x - lo) < std::abs(x - hi) ? lo - margin : hi + margin;
    set_goal(think, edge, think.me.y, GoalKind::Middle);
}

// The dangers are taken in turn and each may replace the goal set by the one before, so the storm
// has the last word.
void danger_zones(Think& think) {
    const Arena& arena = think.arena;
    if (arena.shower_state != ShowerState::Waiting && arena.shower_col0 >= 0)
        keep_out_of(think, static_cast<float>(arena.shower_col0 * 8 - 270),
                    static_cast<float>(arena.shower_col1 * 8 - 234), 10);
    // A crusher matters while it falls or lies below; in its other states the way under it is left
    // open.
    for (const Crusher& crusher : arena.crushers)
        if (crusher.state == Crusher::State::Falling || crusher.state == Crusher::State::Down)
            keep_out_of(think, crusher.left() - 12, crusher.left() + 28, 8);
    const bool lit = arena.storm_state == StormState::Charging || arena.storm_state == StormState::Striking ||
                     arena.storm_state == StormState::Fading;
    // One frame in four the storm is ignored, so its pull on the goal is not constant. The factor
    // 7 puts that frame at a different moment for players 0 to 3.
    if (arena.storm && lit && (arena.frame + 7 * think.p) % 4 != 0)
        keep_out_of(think, arena.storm_x - 6, arena.storm_x + 30, 8);
}

/// Every place worth wandering to, for the grids as they are; worked out again when they change.
const std::vector<Point>& wander_candidates(Arena& arena) {
    Scratch& scratch = cpu_scratch;
    // Comparing both grids costs less than testing every cell again, and it notices a change
    // wherever it was made.
    if (scratch.candidates_ready && scratch.solid == arena.solid && scratch.hazard == arena.hazard)
        return scratch.candidates;
    scratch.solid = arena.solid;
    scratch.hazard = arena.hazard;
    scratch.candidates_ready = true;
    scratch.candidates.clear();
    for (int row = 4; row < kRows; ++row)
        for (int column = 1; column < kColumns - 1; ++column) {
            // A standing place is a solid cell with two free ones above it and no hazard right on
            // top. Starting at row 4 keeps the rows looked up above it inside the grid.
            if (!arena.solid.get(row, column) || arena.solid.get(row - 1, column) || arena.solid.get(row - 2, column) ||
                arena.hazard.get(row - 1, column))
                continue;
            const Point place{cell_middle(column), row_top(row)};
            if (!arena.hazard_at(place.x, place.y - 6)) scratch.candidates.push_back(place);
        }
    return scratch.candidates;
}

// Draws random places until one has a route, and stores it as the wander goal. The list is used up
// on the way, so callers must pass a working copy and not the cached candidates.
bool pick_wander(Think& think, std::vector<Point>& list, int tries, bool near_only) {
    const Player& me = think.me;
    for (int tries_made = 0; tries_made < tries && !list.empty(); ++tries_made) {
        const std::size_t pick = think.arena.next_random() % static_cast<u32>(list.size());
        const Point place = list[pick];
        // The last entry fills the gap, which removes the drawn place without shifting the rest,
        // so none is drawn twice.
        list[pick] = list.back();
        list.pop_back();
        Waypoint way;
        if (!think.arena.route_step(me.x, me.y, place.x, place.y, way)) continue;
        // For a near place, a way that starts with a jump 40 pixels or more off is too much
        // trouble.
        if (near_only && way.jump && std::abs(way.x - me.x) >= 40) continue;
        think.me.wander_x = place.x;
        think.me.wander_y = place.y;
        return true;
    }
    return false;
}

void wandering(Think& think) {
    const Player& me = think.me;
    // Waiting at the trapdoor's button is not idling.
    const bool idle = me.on_ground && std::abs(me.vx) < 0.05f && me.punch == 0 && think.kind != GoalKind::Button;
    if (!idle) {
        think.me.idle_frames = 0;
    } else if (++think.me.idle_frames >= 25 && think.me.wander_timer <= 0) {
        // After 25 idle frames a search is made in each further one until a place is found, the
        // player moves or the last resort below applies.
        Scratch& scratch = cpu_scratch;
        const std::vector<Point>& candidates = wander_candidates(think.arena);
        scratch.near.clear();
        scratch.all.clear();
        for (const Point& place : candidates) {
            // Places within 24 pixels would hardly move the player. Those less than 72 away and 20
            // up or down also go on the near list, which is tried first.
            if (std::abs(place.x - me.x) <= 24) continue;
            scratch.all.push_back(place);
            if (std::abs(place.x - me.x) < 72 && std::abs(place.y - me.y) < 20) scratch.near.push_back(place);
        }
        if (pick_wander(think, scratch.near, 12, true) || pick_wander(think, scratch.all, 16, false)) {
            think.me.idle_frames = 0;
            // Between 60 and 119 frames to get there.
            think.me.wander_timer = static_cast<int>(think.arena.next_random() % 60) + 60;
        } else if (think.me.idle_frames > 60) {
            // Nothing could be reached for more than 60 idle frames: walk 40 pixels against the
            // facing for 30 frames, without asking for a route.
            think.me.wander_x = me.facing == 0 ? me.x + 40 : me.x - 40;
            think.me.wander_y = me.y;
            think.me.idle_frames = 0;
            think.me.wander_timer = 30;
        }
    }
    if (think.me.wander_timer <= 0) return;
    --think.me.wander_timer;
    if (std::abs(me.x - think.me.wander_x) >= 6 || std::abs(me.y - think.me.wander_y) >= 6) {
        // Fleeing keeps its goal, but the wander time runs on meanwhile. Other goals set so far
        // are replaced.
        if (think.kind != GoalKind::Flee) set_goal(think, think.me.wander_x, think.me.wander_y, GoalKind::Roam);
    } else {
        think.me.wander_timer = 0;
    }
}

void choose_plan(Think& think) {
    if (think.lost) {
        // A lost player heads for a fixed place and keeps the kind of its goal. One that flees
        // keeps the goal too, though its plan changes as well.
        if (think.kind != GoalKind::Flee) set_goal(think, 128, 120, think.kind);
        think.me.plan = Plan::Middle;
        return;
    }
    think.me.plan = think.kind == GoalKind::Item ? Plan::Item : Plan::Chase;
}

Next duck(Think& think) {
    const Player& me = think.me;
    // Depends on the plan set by choose_plan for this frame, so it must run after it.
    if ((think.me.plan != Plan::Chase && think.me.plan != Plan::Item) || !me.on_ground || !me.on_foot())
        return Next::GoOn;
    for (const Item& item : think.arena.items) {
        if (item.kind != ItemKind::Shot && item.kind != ItemKind::Wave && item.kind != ItemKind::TurretShot) continue;
        if (item.owner == think.p || item.timer <= 0) continue;
        // How far the shot still has to travel to the player, negative once it has passed. The 6
        // pixels allowed behind keep the player down until it is through.
        const float ahead = item.vx > 0 ? me.x - item.x : item.x - me.x;
        // Compares with a height 23 pixels above the feet: for a player at 120, shots between 89
        // and 105 are ducked.
        if (ahead > -6 && ahead < 70 && std::abs((me.y - 23) - item.y) < 8) {
            // Replaces the whole pad, and Finish keeps the trapdoor step from running this frame.
            think.pad = pad::kDown;
            return Next::Finish;
        }
    }
    return Next::GoOn;
}

// Brings the counter back to 0 while no lure is on: a lure in progress is cut off at once, a pause
// after one runs out a frame at a time.
void decay_lure(Player& me) {
    if (me.lure_frames > 0)
        me.lure_frames = 0;
    else if (me.lure_frames < 0)
        ++me.lure_frames;
}

/// Luring beside the button; false when it did not run to its end.
bool lure(Think& think, float lo, float hi, float button_x, float button_y) {
    const Player& me = think.me;
    if (think.kind == GoalKind::Flee || think.kind == GoalKind::Item) return false;
    // Below zero is the pause after a full lure. True is returned because the frame has been
    // counted already, and decay_lure would count it a second time.
    if (think.me.lure_frames < 0) {
        ++think.me.lure_frames;
        return true;
    }
    if (think.me.target >= 0) {
        const Player& target = think.arena.players[static_cast<std::size_t>(think.me.target)];
        // The target is near enough to be chased, or the button is on another level, so the lure
        // ends here.
        if (std::abs(target.x - me.x) + std::abs(target.y - me.y) < 110 || std::abs(me.y - button_y) >= 40) {
            think.me.lure_frames = 0;
            return true;
        }
    } else if (std::abs(me.y - button_y) >= 40) {
        return false;
    }
    // Someone in play already stands at the button, teammates included, so there is no place to
    // wait.
    for (int other_index = 0; other_index < kPlayers; ++other_index) {
        const Player& other = think.arena.players[static_cast<std::size_t>(other_index)];
        if (other_index != think.p && in_play(other) && std::abs(other.x - button_x) < 24 &&
            std::abs(other.y - button_y) < 8)
            return false;
    }
    // Waits on the side of the button away from the trapdoor's middle. button_side then points
    // from the player to the button: 1 for right, -1 for left.
    const bool left_half = button_x < (lo + hi) / 2;
    const float wait_x = left_half ? button_x - 15 : button_x + 15;
    if (!(wait_x > -246 && wait_x < 502)) return false;
    think.button_side = left_half ? 1 : -1;
    // Counts up to 180 frames of waiting, then jumps to -360, which is the pause before the next
    // lure.
    think.me.lure_frames = think.me.lure_frames + 1 >= 181 ? -360 : think.me.lure_frames + 1;
    set_goal(think, wait_x, button_y, GoalKind::Lure);
    return true;
}

// Runs for the button when a victim is on the trapdoor or about to be, and otherwise may wait
// beside it as a lure. It comes after the other goals, so a chance at the button replaces them.
void trapdoor_button(Think& think) {
    const Player& me = think.me;
    if (!think.cunning || !me.on_ground || think.lost || !think.arena.has_trap() ||
        think.arena.trap_state != TrapState::Shut)
        return;
    const float lo = think.arena.trap_left(), hi = think.arena.trap_right();
    const float floor_y = think.arena.trap_top();
    const float button_x = think.arena.button_x + 8, button_y = think.arena.button_y + 16;
    // A victim is a valid target within 20 pixels of the door's height that is over it, or within
    // 24 of its edge and moving in faster than 0.3.
    bool victim = false;
    for (int other_index = 0; other_index < kPlayers && !victim; ++other_index) {
        if (other_index == think.p || !think.arena.valid_target(think.p, other_index)) continue;
        const Player& other = think.arena.players[static_cast<std::size_t>(other_index)];
        if (std::abs(other.y - floor_y) >= 20) continue;
        victim = (other.x > lo && other.x < hi) || (other.x > lo - 24 && other.x <= lo && other.vx > 0.3f) ||
                 (other.x >= hi && other.x < hi + 24 && other.vx < -0.3f);
    }
    // The player must be near the button and itself clear of the trapdoor by 4 pixels, or it would
    // go down with the victim.
    if (victim && std::abs(me.x - button_x) < 160 && std::abs(me.y - button_y) < 24 &&
        !(me.x > lo - 4 && me.x < hi + 4)) {
        // Stays on its own side, 15 pixels from the button, so that it need not cross it first.
        if (button_x <= me.x) {
            set_goal(think, button_x + 15, me.y, GoalKind::Button);
            think.button_side = -1;
        } else {
            set_goal(think, button_x - 15, me.y, GoalKind::Button);
            think.button_side = 1;
        }
        decay_lure(think.me);
        return;
    }
    if (!lure(think, lo, hi, button_x, button_y)) decay_lure(think.me);
}

}  // namespace

// The order is the ranking: each step sees the goal left by those before it and may replace it.
// Items, boxes and the dig plan compete by cost; fleeing, danger zones and wandering then
// override. find_lost must come before choose_plan, and choose_plan before duck, which reads the
// plan. Finish means that the pad is already decided.
Next run_goals(Think& think) {
    items(think);
    refresh_dig_plan(think);
    FrameBox chosen;
    boxes(think, chosen);
    dig_plan_goal(think, chosen);
    write_dig_trace(think);
    nearest_player(think);
    ghost(think);
    shielded_players(think);
    persona_moves(think);
    find_lost(think);
    danger_zones(think);
    wandering(think);
    choose_plan(think);
    if (duck(think) == Next::Finish) return Next::Finish;
    trapdoor_button(think);
    return Next::GoOn;
}

}  // namespace game
