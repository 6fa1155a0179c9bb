#include <cstdio>

#include "arena/cpu/route_probe.h"
#include "arena/cpu/think.h"

namespace arena::cpu {
namespace {

const base::Switch kDigTrace{"VO_DIG_TRACE"};

void set_goal(Think& t, float x, float y, int kind) {
    t.gx = x;
    t.gy = y;
    t.kind = kind;
}

bool is_power_up(ItemKind kind) {
    return kind == ItemKind::Bracelet || (kind >= ItemKind::Powder && kind <= ItemKind::BigFist);
}

void items(Think& t) {
    const Player& me = t.me;
    Brain& brain = t.brain;
    if (t.arena.items.empty()) return;
    const bool nav_old = kNavOld.present();
    for (const Item& item : t.arena.items) {
        if (!item.landed) continue;
        const int kind = static_cast<int>(item.kind);
        if (kind < 10) {
            if (!me.on_foot() && is_power_up(item.kind)) continue;
        } else if (kind < 20) {
            if (!me.on_foot()) continue;
        } else {
            continue;
        }
        if (brain.climb_skip_timer > 0 && std::abs(item.x - brain.climb_skip_x) < 24 &&
            std::abs(item.y - brain.climb_skip_y) < 16)
            continue;
        if (brain.avoid_timer > 0 && near_point(item.x, item.y, brain.avoid_x, brain.avoid_y, 24)) continue;
        float d = std::abs(item.x - me.x) + std::abs(item.y - me.y);
        if (item.kind == ItemKind::RiceBall || item.kind == ItemKind::OneUp) {
            if (me.lives < 3)
                d *= 0.35f;
            else if (t.greedy)
                d *= 0.6f;
        } else {
            if (t.greedy) d *= 0.6f;
            if (!nav_old && (item.kind == ItemKind::Bracelet || item.kind == ItemKind::BigFist)) d *= 0.75f;
        }
        if (!nav_old && near_point(item.x, item.y, brain.item_goal_x, brain.item_goal_y, 4)) d *= 0.6f;
        if (d < t.cost * 0.8f) {
            set_goal(t, item.x, item.y, goal::kItem);
            t.cost = d;
        }
    }
    brain.item_goal_x = t.kind == goal::kItem ? t.gx : -1000;
    brain.item_goal_y = t.gy;
}

void refresh_dig_plan(Think& t) {
    DigPlan& plan = t.brain.dig;
    if (plan.cooldown > 0) --plan.cooldown;
    if (!t.dig_mode() || !t.me.on_ground || !t.me.on_foot()) return;
    if (plan.check != t.arena.cpu.dig_checks || t.arena.frame - plan.frame > 14) plan_dig(t.arena, t.p, t.level);
}

bool same_box(float x, float y, float bx, float by) { return near_point(x, y, bx, by, 4); }

/// The box chosen this frame, if any.
struct FrameBox {
    bool chosen = false;
    float x = 0, y = 0;
};

void boxes(Think& t, FrameBox& chosen) {
    const Player& me = t.me;
    const Field& field = t.arena.field;
    const DigPlan& plan = t.brain.dig;
    if (t.kind == goal::kItem || !me.on_foot() || me.bracelet != 0 || field.boxes.empty()) return;
    const bool dig = t.dig_mode();
    for (const Box& box : field.boxes) {
        if (box.kind == BoxKind::Skull) continue;
        if (t.brain.avoid_timer > 0 && near_point(box.x, box.y, t.brain.avoid_x, t.brain.avoid_y, 24)) continue;
        bool listed_sides = false;
        if (dig) {
            if (plan.active && same_box(box.x, box.y, plan.box_x, plan.box_y)) continue;
            bool shut = false;
            for (const BoxPlace& place : plan.shut_boxes) shut |= same_box(box.x, box.y, place.x, place.y);
            if (shut) continue;
            for (const BoxSide& side : plan.open_sides) listed_sides |= same_box(box.x, box.y, side.x, side.y);
        }
        for (const int s : {-1, 1}) {
            if (listed_sides) {
                bool open = false;
                for (const BoxSide& side : plan.open_sides)
                    open |= side.side == s && same_box(box.x, box.y, side.x, side.y);
                if (!open) continue;
            }
            float sx = box.x + 18.0f * static_cast<float>(s);
            if (field.solid_at(sx, box.y)) {
                if (!field.breakable_at(sx, box.y)) continue;
                sx = box.x + 34.0f * static_cast<float>(s);
                if (field.solid_at(sx, box.y)) continue;
            }
            float fy = -1;
            for (float y = box.y + 8; y < 192; y += 8)
                if (field.solid_at(sx, y)) {
                    fy = cell_top(y);
                    break;
                }
            if (fy < 0 || fy - box.y > 44) continue;
            if (!kGuardOff.present() && (field.hazard_at(sx - 4, fy - 6) || field.hazard_at(sx + 4, fy - 6))) continue;
            float e = std::abs(sx - me.x) + std::abs(fy - me.y);
            if (dig) {
                if (plan.broken > 0 && same_box(box.x, box.y, plan.box_x, plan.box_y)) e *= 0.5f;
                if (same_box(box.x, box.y, plan.last_box_x, plan.last_box_y)) e *= 0.6f;
            }
            if (e < t.cost * 0.6f) {
                set_goal(t, sx, fy, goal::kBox);
                t.brain.dig_side = s;
                t.cost = e;
                chosen = {true, box.x, box.y};
            }
        }
    }
}

void dig_plan_goal(Think& t, FrameBox& chosen) {
    DigPlan& plan = t.brain.dig;
    const Player& me = t.me;
    float d = std::abs(plan.box_y + 8 - me.y) + std::abs(plan.box_x - me.x) + plan.extra;
    if (plan.frames > 0 || plan.broken > 0) d *= 0.6f;
    if (t.dig_mode() && plan.active && t.kind != goal::kItem && me.on_foot() && me.bracelet == 0 && d < t.cost * 0.6f) {
        set_goal(t, plan.stand_x, plan.stand_y, goal::kBox);
        t.brain.dig_side = plan.side;
        t.digging = true;
        chosen = {true, plan.box_x, plan.box_y};
        if (t.arena.countdown < 46) ++plan.frames;
        constexpr std::array kAllowance{0, 60, 120};
        if (plan.frames > plan.budget + kAllowance[static_cast<std::size_t>(level_number(t.level))]) {
            plan.cooldown = 600;
            plan.active = false;
            plan.next_row = plan.next_col = -1;
            plan.frame = -1000;
            plan.given_up_x = plan.box_x;
            plan.given_up_y = plan.box_y;
        }
    }
    if (chosen.chosen) {
        plan.last_box_x = chosen.x;
        plan.last_box_y = chosen.y;
    } else {
        plan.last_box_x = -1000;
    }
}

void write_dig_trace(const Think& t) {
    if (kDigTrace.number() != t.p + 1) return;
    const DigPlan& plan = t.brain.dig;
    const Player& me = t.me;
    const int cell = plan.next_row < 0 ? -1 : t.arena.field.breakable.get(plan.next_row, plan.next_col);
    std::fprintf(stderr,
                 "digtr f%d P%d at %.1f,%.1f g %d right %d t %d goal %.0f,%.0f plan %d box %.0f,%.0f next %d,%d (%d) "
                 "from %.0f,%.0f side %d t %d shut %zu open %zu\n",
                 t.arena.frame, t.p + 1, static_cast<double>(me.x), static_cast<double>(me.y), me.on_ground ? 1 : 0,
                 me.facing > 0 ? 1 : 0, t.kind, static_cast<double>(t.gx), static_cast<double>(t.gy),
                 plan.active ? 1 : 0, static_cast<double>(plan.box_x), static_cast<double>(plan.box_y), plan.next_col,
                 plan.next_row, cell, static_cast<double>(plan.stand_x), static_cast<double>(plan.stand_y), plan.side,
                 plan.frames, plan.dig_boxes.size(), plan.open_sides.size());
}

/// A rival in play that may be fled from or roamed to.
bool rival(const Think& t, int n) {
    return n != t.p && !t.arena.teammates(t.p, n) && in_play(t.arena.players[static_cast<std::size_t>(n)]);
}

void nearest_player(Think& t) {
    if (t.kind != goal::kMiddle || t.cost <= 1e8f || kDigSolo.present()) return;
    const Player& me = t.me;
    int best = -1;
    float best_d = 0;
    for (int n = 0; n < kPlayers; ++n) {
        const Player& other = t.arena.players[static_cast<std::size_t>(n)];
        if (!rival(t, n) || other.shield != 0) continue;
        const float d = std::abs(other.x - me.x) + std::abs(other.y - me.y);
        if (best < 0 || d < best_d) {
            best = n;
            best_d = d;
        }
    }
    if (best < 0) return;
    const Player& other = t.arena.players[static_cast<std::size_t>(best)];
    set_goal(t, other.x <= me.x ? other.x + 36 : other.x - 36, other.y, goal::kRoam);
}

/// Away from a danger at `from`: 72 pixels off, or the other way when there is no floor there.
void flee_from(Think& t, float from, float reach) {
    const Player& me = t.me;
    const Field& field = t.arena.field;
    const float away = me.x >= from ? me.x + reach : me.x - reach;
    const float back = me.x >= from ? me.x - reach : me.x + reach;
    const bool floor = field.solid_at(away, me.y + 4) || field.solid_at(away, me.y + 20);
    set_goal(t, floor ? away : back, me.y, goal::kFlee);
}

void ghost(Think& t) {
    const Player& me = t.me;
    if (me.powder > 0 || me.shield > 0) return;
    for (const Item& item : t.arena.items) {
        if (item.kind != ItemKind::Ghost) continue;
        const float r = length(item.x - me.x, item.y - (me.y - 12));
        if (r > (item.tag == t.p ? 130.0f : 90.0f)) continue;
        float best = -1e9f;
        bool found = false;
        Point spot_found;
        for (const Spot& spot : t.arena.field.spots) {
            const float s = length(spot.x - me.x, spot.y - me.y);
            const float g = length(spot.x - item.x, spot.y - 12 - item.y);
            const bool this_side =
                (spot.x - me.x) * (item.x - me.x) <= 0 || std::abs(spot.x - me.x) <= std::abs(item.x - me.x);
            if (s > 150 || g < r + 24 || !this_side) continue;
            if (g - 0.4f * s > best) {
                best = g - 0.4f * s;
                spot_found = spot;
                found = true;
            }
        }
        if (found)
            set_goal(t, spot_found.x, spot_found.y, goal::kFlee);
        else
            flee_from(t, item.x, 72);
    }
}

void shielded_players(Think& t) {
    const Player& me = t.me;
    if (me.powder != 0 || me.shield != 0 || kDigSolo.present()) return;
    for (int n = 0; n < kPlayers; ++n) {
        const Player& other = t.arena.players[static_cast<std::size_t>(n)];
        if (!rival(t, n) || (other.powder == 0 && other.shield == 0)) continue;
        if (std::abs(other.x - me.x) >= 72 || std::abs(other.y - me.y) >= 40) continue;
        // Fleeing from a point just beside the player, on the rival's side.
        flee_from(t, other.x > me.x ? me.x + 1 : me.x - 1, 72);
    }
}

void persona_moves(Think& t) {
    const Player& me = t.me;
    if (t.kind < 0 || !me.on_foot() || me.bracelet != 0 || me.powder != 0 || me.fist != 0 || me.shield != 0) return;
    const Persona persona = t.arena.match.personas[static_cast<std::size_t>(t.p)];
    if (persona != Persona::Sneak && persona != Persona::Runner) return;
    const Player& target = t.target();
    if (target.hurt > 0) return;
    const Field& field = t.arena.field;
    const float dx = target.x - me.x;
    const float d = std::abs(target.y - me.y) + std::abs(dx);
    const bool back_turned = (target.facing < 0 && target.x < me.x) || (target.facing > 0 && target.x > me.x);
    if (persona == Persona::Sneak) {
        if (target.punch != 0 || !target.on_ground || target.lives < 2 || (target.on_foot() && back_turned)) return;
        if (d <= 22 || d >= 140) return;
        float wx = dx > 0 ? target.x - 44 : target.x + 44;
        if (!field.solid_at(wx, target.y + 4) && !field.solid_at(wx, target.y + 20))
            wx = dx > 0 ? target.x + 44 : target.x - 44;
        set_goal(t, wx, target.y, goal::kRoam);
        return;
    }
    if (d < 72 && target.lives >= 2 && (!back_turned || std::abs(dx) >= 24)) {
        const float fx = dx > 0 ? me.x - 80 : me.x + 80;
        if (field.solid_at(fx, me.y + 4) || field.solid_at(fx, me.y + 20)) set_goal(t, fx, me.y, goal::kFlee);
    }
}

void find_lost(Think& t) {
    const Player& me = t.me;
    const Field& field = t.arena.field;
    if (me.ride == Ride::Boat && me.on_ground) {
        t.lost = false;
        return;
    }
    bool found = false;
    for (float y = std::max(me.y, 0.0f); y < 192 && !found; y += 8) {
        found = field.solid_at(me.x, y);
        if (me.on_ground) found = found || field.solid_at(me.x - 6, y) || field.solid_at(me.x + 6, y);
    }
    t.lost = !found || (me.y > 170 && !me.on_ground);
}

void keep_out_of(Think& t, float lo, float hi, float margin) {
    const float x = t.me.x;
    if (!(x > lo && x < hi) && !(t.gx > lo && t.gx < hi)) return;
    const float edge = std::abs(x - lo) < std::abs(x - hi) ? lo - margin : hi + margin;
    set_goal(t, edge, t.me.y, goal::kMiddle);
}

void danger_zones(Think& t) {
    const Arena& a = t.arena;
    const Shower& shower = a.field.shower;
    if (shower.state != Shower::State::Waiting && shower.col0 >= 0)
        keep_out_of(t, static_cast<float>(shower.col0 * 8 - 270), static_cast<float>(shower.col1 * 8 - 234), 10);
    for (const Crusher& crusher : a.field.crushers)
        if (crusher.state == Crusher::State::Falling || crusher.state == Crusher::State::Down)
            keep_out_of(t, crusher.left() - 12, crusher.left() + 28, 8);
    const Storm& storm = a.storm;
    const bool lit = storm.state == Storm::State::Charging || storm.state == Storm::State::Striking ||
                     storm.state == Storm::State::Fading;
    if (storm.exists && lit && (a.frame + 7 * t.p) % 4 != 0) keep_out_of(t, storm.x - 6, storm.x + 30, 8);
}

/// Every place worth wandering to, for the grids as they are; worked out again when they change.
const std::vector<Point>& wander_candidates(Arena& arena) {
    Scratch& s = arena.cpu.scratch;
    const Field& field = arena.field;
    if (s.candidates_ready && s.solid == field.solid && s.hazard == field.hazard) return s.candidates;
    s.solid = field.solid;
    s.hazard = field.hazard;
    s.candidates_ready = true;
    s.candidates.clear();
    for (int row = 4; row < kRows; ++row)
        for (int column = 1; column < kColumns - 1; ++column) {
            if (!field.solid.get(row, column) || field.solid.get(row - 1, column) || field.solid.get(row - 2, column) ||
                field.hazard.get(row - 1, column))
                continue;
            const Point place{cell_middle(column), row_top(row)};
            if (!field.hazard_at(place.x, place.y - 6)) s.candidates.push_back(place);
        }
    return s.candidates;
}

bool pick_wander(Think& t, std::vector<Point>& list, int tries, bool near_only) {
    const Player& me = t.me;
    for (int i = 0; i < tries && !list.empty(); ++i) {
        const std::size_t pick = draw(t.arena) % static_cast<u32>(list.size());
        const Point place = list[pick];
        list[pick] = list.back();
        list.pop_back();
        Waypoint way;
        if (!route_step(t.arena, me.x, me.y, place.x, place.y, way)) continue;
        if (near_only && way.jump && std::abs(way.x - me.x) >= 40) continue;
        t.brain.wander_x = place.x;
        t.brain.wander_y = place.y;
        return true;
    }
    return false;
}

void wandering(Think& t) {
    const Player& me = t.me;
    Brain& brain = t.brain;
    const bool idle = me.on_ground && std::abs(me.vx) < 0.05f && me.punch == 0 && t.kind != goal::kButton;
    if (!idle) {
        brain.idle_frames = 0;
    } else if (++brain.idle_frames >= 25 && brain.wander_timer <= 0) {
        Scratch& s = t.arena.cpu.scratch;
        const std::vector<Point>& candidates = wander_candidates(t.arena);
        s.near.clear();
        s.all.clear();
        for (const Point& place : candidates) {
            if (std::abs(place.x - me.x) <= 24) continue;
            s.all.push_back(place);
            if (std::abs(place.x - me.x) < 72 && std::abs(place.y - me.y) < 20) s.near.push_back(place);
        }
        if (pick_wander(t, s.near, 12, true) || pick_wander(t, s.all, 16, false)) {
            brain.idle_frames = 0;
            brain.wander_timer = static_cast<int>(draw(t.arena) % 60) + 60;
        } else if (brain.idle_frames > 60) {
            brain.wander_x = me.facing < 0 ? me.x + 40 : me.x - 40;
            brain.wander_y = me.y;
            brain.idle_frames = 0;
            brain.wander_timer = 30;
        }
    }
    if (brain.wander_timer <= 0) return;
    --brain.wander_timer;
    if (std::abs(me.x - brain.wander_x) >= 6 || std::abs(me.y - brain.wander_y) >= 6) {
        if (t.kind != goal::kFlee) set_goal(t, brain.wander_x, brain.wander_y, goal::kRoam);
    } else {
        brain.wander_timer = 0;
    }
}

void choose_plan(Think& t) {
    if (t.lost) {
        if (t.kind != goal::kFlee) set_goal(t, 128, 120, t.kind);
        t.brain.plan = Plan::Middle;
        return;
    }
    t.brain.plan = t.kind == goal::kItem ? Plan::Item : Plan::Chase;
}

Next duck(Think& t) {
    const Player& me = t.me;
    if ((t.brain.plan != Plan::Chase && t.brain.plan != Plan::Item) || !me.on_ground || !me.on_foot())
        return Next::GoOn;
    for (const Item& item : t.arena.items) {
        if (item.kind != ItemKind::Shot && item.kind != ItemKind::Wave && item.kind != ItemKind::TurretShot) continue;
        if (item.owner == t.p || item.timer <= 0) continue;
        const float ahead = item.vx > 0 ? me.x - item.x : item.x - me.x;
        if (ahead > -6 && ahead < 70 && std::abs((me.y - 23) - item.y) < 8) {
            t.pad = pad::kDown;
            return Next::Finish;
        }
    }
    return Next::GoOn;
}

void decay_lure(Brain& brain) {
    if (brain.lure_frames > 0)
        brain.lure_frames = 0;
    else if (brain.lure_frames < 0)
        ++brain.lure_frames;
}

/// Luring beside the button; false when it did not run to its end.
bool lure(Think& t, float lo, float hi, float bx, float by) {
    Brain& brain = t.brain;
    const Player& me = t.me;
    if (t.kind == goal::kFlee || t.kind == goal::kItem) return false;
    if (brain.lure_frames < 0) {
        ++brain.lure_frames;
        return true;
    }
    if (brain.target >= 0) {
        const Player& target = t.arena.players[static_cast<std::size_t>(brain.target)];
        if (std::abs(target.x - me.x) + std::abs(target.y - me.y) < 110 || std::abs(me.y - by) >= 40) {
            brain.lure_frames = 0;
            return true;
        }
    } else if (std::abs(me.y - by) >= 40) {
        return false;
    }
    for (int n = 0; n < kPlayers; ++n) {
        const Player& other = t.arena.players[static_cast<std::size_t>(n)];
        if (n != t.p && in_play(other) && std::abs(other.x - bx) < 24 && std::abs(other.y - by) < 8) return false;
    }
    const bool left_half = bx < (lo + hi) / 2;
    const float wait_x = left_half ? bx - 15 : bx + 15;
    if (!(wait_x > -246 && wait_x < 502)) return false;
    t.button_side = left_half ? 1 : -1;
    brain.lure_frames = brain.lure_frames + 1 >= 181 ? -360 : brain.lure_frames + 1;
    set_goal(t, wait_x, by, goal::kLure);
    return true;
}

void trapdoor_button(Think& t) {
    const Player& me = t.me;
    const Trapdoor& trap = t.arena.field.trap;
    if (!t.cunning || !me.on_ground || t.lost || !trap.exists() || trap.state != Trapdoor::State::Shut) return;
    const float lo = trap.left(), hi = trap.right();
    const float floor_y = trap.top();
    const float bx = trap.button_x + 8, by = trap.button_y + 16;
    bool victim = false;
    for (int n = 0; n < kPlayers && !victim; ++n) {
        if (n == t.p || !valid_target(t.arena, t.p, n)) continue;
        const Player& other = t.arena.players[static_cast<std::size_t>(n)];
        if (std::abs(other.y - floor_y) >= 20) continue;
        victim = (other.x > lo && other.x < hi) || (other.x > lo - 24 && other.x <= lo && other.vx > 0.3f) ||
                 (other.x >= hi && other.x < hi + 24 && other.vx < -0.3f);
    }
    if (victim && std::abs(me.x - bx) < 160 && std::abs(me.y - by) < 24 && !(me.x > lo - 4 && me.x < hi + 4)) {
        if (bx <= me.x) {
            set_goal(t, bx + 15, me.y, goal::kButton);
            t.button_side = -1;
        } else {
            set_goal(t, bx - 15, me.y, goal::kButton);
            t.button_side = 1;
        }
        decay_lure(t.brain);
        return;
    }
    if (!lure(t, lo, hi, bx, by)) decay_lure(t.brain);
}

}  // namespace

Next run_goals(Think& t) {
    items(t);
    refresh_dig_plan(t);
    FrameBox chosen;
    boxes(t, chosen);
    dig_plan_goal(t, chosen);
    write_dig_trace(t);
    nearest_player(t);
    ghost(t);
    shielded_players(t);
    persona_moves(t);
    find_lost(t);
    danger_zones(t);
    wandering(t);
    choose_plan(t);
    if (duck(t) == Next::Finish) return Next::Finish;
    trapdoor_button(t);
    return Next::GoOn;
}

}  // namespace arena::cpu
