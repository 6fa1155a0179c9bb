#include <cstdio>

#include "arena/cpu/think.h"

namespace arena::cpu {
namespace {

const base::Switch kGuardLog{"VO_GUARD_LOG"};
const base::Switch kGuardTrace{"VO_GUARD_TRACE"};

enum class Danger { None, Deadly, Caught };

/// What a look-ahead of one player needs besides the copy of its body.
struct Sim {
    Arena& arena;
    int p;
    const Player& me;
    bool button_threat;
    int horizon;
};

/// The copy of a player that the guard flies: its body, and the timers that it reads.
struct Copy {
    Body body;
    int stun, safe, powder, shield;
};

using CrusherMemory = std::array<int, 8>;

Danger crusher_danger(const Arena& arena, const Body& b, int k, CrusherMemory& memory) {
    for (std::size_t i = 0; i < arena.field.crushers.size(); ++i) {
        const Crusher& crusher = arena.field.crushers[i];
        const bool over = b.x > crusher.left() - 4 && b.x < crusher.left() + 20;
        int head = crusher.pos;
        if (crusher.state == Crusher::State::Falling) {
            head = crusher.pos + (crusher.timer % 4 + k + 1) / 4;
        } else if (crusher.state == Crusher::State::Waiting) {
            if (i >= memory.size()) continue;
            if (!over || b.y <= 32) {
                memory[i] = -1;
                continue;
            }
            if (memory[i] < 0) {
                if (k < crusher.timer) continue;
                memory[i] = k;
                head = 1;
            } else {
                head = (k - memory[i]) / 4 + 1;
            }
        }
        const int lowest = crusher.col <= 47 ? crusher.reach - 1 : 10;
        head = std::min(head, lowest);
        const float top = static_cast<float>(head * 16);
        if (over && top + 16 > b.y - 24 && b.y > top) return Danger::Deadly;
    }
    return Danger::None;
}

/// Whether the ghost goes after this player rather than another.
bool ghost_follows(const Sim& s, const Item& ghost, float own) {
    if (ghost.tag == s.p) return true;
    float nearest = kFar;
    for (int n = 0; n < kPlayers; ++n) {
        const Player& other = s.arena.players[static_cast<std::size_t>(n)];
        if (n == s.p || !other.in_play() || other.ghost_guard > 0 || other.powder > 0 || other.shield > 0 ||
            other.launch_frames != 0)
            continue;
        nearest = std::min(nearest, length(other.x - ghost.x, other.y - 12 - ghost.y));
    }
    return own < nearest + 12;
}

Danger deadly_at(const Sim& s, const Copy& copy, int k, CrusherMemory& memory) {
    const Arena& a = s.arena;
    const Field& field = a.field;
    const Body& b = copy.body;
    if (b.y > 200 || b.x < -226 || b.x > 482) return Danger::Deadly;
    if (k < copy.safe || k < copy.powder || k < copy.shield) return Danger::None;
    if (field.hazard_at(b.x, b.y - 2) || field.hazard_at(b.x, b.y - 9) || field.shower_at(b.x, b.y - 4) ||
        field.shower_at(b.x, b.y - 20) || in_shower_band(field, b.x))
        return Danger::Deadly;
    if (crusher_danger(a, b, k, memory) == Danger::Deadly) return Danger::Deadly;
    const Storm& storm = a.storm;
    const bool lit = storm.state == Storm::State::Charging || storm.state == Storm::State::Striking ||
                     storm.state == Storm::State::Fading;
    if (storm.exists && lit && std::abs(b.x - (storm.x + 12)) < 14 && b.y > storm.y) return Danger::Deadly;
    const Trapdoor& trap = field.trap;
    if (s.button_threat && trap.exists() && trap.state == Trapdoor::State::Shut && b.on_ground &&
        b.x > trap.left() - 4 && b.x < trap.right() + 4 && std::abs(b.y - trap.top()) < 4)
        return Danger::Deadly;
    if (b.on_ground && b.on_foot())
        for (const SkullBlock& block : field.skull_blocks)
            if (block.timer <= k && b.x >= block.x && b.x < block.x + 16 && std::abs(b.y - block.y) < 3)
                return Danger::Deadly;
    for (const Enemy& enemy : a.enemies) {
        if (enemy.dead > k) continue;
        if (b.ride == Ride::Bike && enemy.kind != Enemy::Kind::Spiky && !kBikeOld.present()) continue;
        if (b.ride != Ride::Bike || kBikeOld.present()) {
            if (enemy.kind != Enemy::Kind::Spiky && std::abs(s.me.x - enemy.x) < 30 &&
                faces(s.me.facing, s.me.x, enemy.x))
                continue;
        }
        const float ex = enemy.kind == Enemy::Kind::Flyer ? enemy.x : enemy.x + static_cast<float>(k + 1) * enemy.vx;
        if (std::abs(b.x - ex) < 10 && std::abs((b.y - 10) - (enemy.y - 7)) < 14) return Danger::Caught;
    }
    for (const Item& ghost : a.items) {
        if (ghost.kind != ItemKind::Ghost || ghost.timer <= 0) continue;
        const float own = length(s.me.x - ghost.x, s.me.y - 12 - ghost.y);
        if (!ghost_follows(s, ghost, own)) continue;
        const int f = k + 1 - std::max(ghost.timer - 1140, 0);
        float gx = ghost.x, gy = ghost.y;
        if (f > 0) {
            const float dx = b.x - ghost.x, dy = b.y - 12 - ghost.y;
            const float d = std::max(length(dx, dy), 1.0f);
            const float step = std::min(1.1f * static_cast<float>(f), d);
            gx += dx / d * step;
            gy += dy / d * step;
        }
        if (std::abs(b.x - gx) < 9 && std::abs((b.y - 12) - gy) < 14) return Danger::Caught;
    }
    return Danger::None;
}

/// A continuation: the pad for `n` frames, then a release or a jump.
struct Continuation {
    int n;
    bool jump;
};

int rate_continuation(const Sim& s, u8 pad, const Continuation& c) {
    const Player& me = s.me;
    Copy copy{me, me.stun, me.safe, me.powder, me.shield};
    Body& b = copy.body;
    CrusherMemory memory;
    memory.fill(-1);
    const u8 sideways = pad & pad::kSideways;
    const bool held_jump = pad & pad::kJump;
    int press_frame = -1;  ///< when the continuation's jump was pressed
    bool left_ground = false, landed = false;
    bool resting = false;
    for (int k = 0; k < s.horizon; ++k) {
        if (!resting) {
            u8 now = pad;
            if (k >= c.n) {
                const u8 hold = held_jump && b.jump > 0 ? pad::kJump : 0;
                if (!c.jump) {
                    now = static_cast<u8>((b.on_ground ? 0 : sideways) | hold);
                } else if (press_frame < 0 && b.on_ground) {
                    press_frame = k;
                    b.prev_pad &= static_cast<u8>(~pad::kJump);
                    now = static_cast<u8>(sideways | pad::kJump);
                } else if (press_frame >= 0 && k <= press_frame + 20) {
                    now = static_cast<u8>(sideways | pad::kJump);
                } else {
                    now = static_cast<u8>(sideways | hold);
                }
            }
            const u8 pressed = now & static_cast<u8>(~b.prev_pad);
            b.prev_pad = now;
            if (copy.stun > 0) {
                --copy.stun;
                b.vx = 0;
                b.jump = 0;
                b.hang = false;
            } else if (!knock_back(b)) {
                steer_player(b, now, pressed);
            }
            move_player(s.arena, b);
            if (b.y < 26) {
                b.y = 26;
                b.vy = std::max(b.vy, 0.0f);
            }
            if (b.punch > 0) --b.punch;
        }
        const Danger danger = deadly_at(s, copy, k, memory);
        if (danger != Danger::None) {
            if (!resting && kGuardLog.present())
                std::fprintf(stderr, "  guard_sim P%d pad %02x then %d: deadly at k %d %.1f,%.1f\n", s.p + 1, pad,
                             c.jump ? c.n : -1, k, static_cast<double>(b.x), static_cast<double>(b.y));
            return danger == Danger::Deadly ? k : s.horizon + k;
        }
        if (resting || k < c.n) continue;
        if (!c.jump) {
            resting = b.on_ground && std::abs(b.vx) < 0.05f;
        } else if (press_frame >= 0 && !landed) {
            // Only the landing of the jump itself counts.
            if (!b.on_ground) {
                left_ground = true;
            } else if (left_ground) {
                landed = true;
                resting = k > press_frame + 2;
            }
        }
    }
    return 2 * s.horizon;
}

int guard_sim(const Sim& s, u8 pad) {
    const int safe = 2 * s.horizon;
    int best = rate_continuation(s, pad, {8, false});
    if (best >= safe || !(pad & pad::kSideways)) return best;
    best = std::max(best, rate_continuation(s, pad, {1, true}));
    if (!s.me.on_ground) return best;
    for (const int n : {4, 8, 12, 16}) {
        if (best >= safe) break;
        best = std::max(best, rate_continuation(s, pad, {n, true}));
    }
    return best;
}

bool button_threat(const Arena& a, int p) {
    const Trapdoor& trap = a.field.trap;
    if (!trap.exists() || trap.state != Trapdoor::State::Shut) return false;
    for (int n = 0; n < kPlayers; ++n) {
        const Player& other = a.players[static_cast<std::size_t>(n)];
        if (n == p || a.teammates(p, n) || !other.in_play()) continue;
        if (std::abs(other.x - (trap.button_x + 8)) < 48 && std::abs(other.y - (trap.button_y + 16)) < 24) return true;
    }
    return false;
}

void guard_give_up(Arena& a, int p, u8 wanted) {
    Player& me = a.players[static_cast<std::size_t>(p)];
    Brain& brain = me.brain;
    brain.guard_swaps = a.frame - brain.guard_swap_frame > 30 ? 1 : brain.guard_swaps + 1;
    brain.guard_swap_frame = a.frame;
    if (brain.guard_swaps <= 20) return;
    brain.guard_swaps = 0;
    if (brain.plan == Plan::Item && brain.item_goal_x > -999) {
        brain.avoid_x = brain.item_goal_x;
        brain.avoid_y = brain.item_goal_y;
        brain.avoid_timer = 300;
    } else if (brain.dig.last_box_x > -999) {
        brain.avoid_x = brain.dig.last_box_x;
        brain.avoid_y = brain.dig.last_box_y;
        brain.avoid_timer = 300;
    } else if (brain.target >= 0) {
        brain.give_up_target = brain.target;
        brain.give_up_timer = 180;
        brain.target = -1;
    }
    if (brain.nav_link >= 0) {
        std::size_t slot = 0;
        for (std::size_t i = 1; i < brain.bad_links.size(); ++i)
            if (brain.bad_link_timers[i] < brain.bad_link_timers[slot]) slot = i;
        brain.bad_links[slot] = brain.nav_link;
        brain.bad_link_timers[slot] = 600;
        brain.nav_link = -1;
    }
    const bool left = (wanted & pad::kRight) || (!(wanted & pad::kLeft) && me.facing > 0);
    brain.wander_x = left ? me.x - 40 : me.x + 40;
    brain.wander_y = me.y;
    brain.wander_timer = 45;
}

/// The other pads worth trying, in the order of trying.
int alternatives(u8 pad, std::array<u8, 8>& out) {
    const u8 o = pad & static_cast<u8>(~(pad::kJump | pad::kSideways));
    const u8 bare = pad & static_cast<u8>(~pad::kJump);
    const u8 j = pad::kJump;
    if (pad & pad::kSideways) {
        const u8 other = pad & pad::kRight ? pad::kLeft : pad::kRight;
        out = {bare,
               o,
               static_cast<u8>(pad | j),
               static_cast<u8>(o | j),
               static_cast<u8>(o | other),
               static_cast<u8>(o | other | j)};
        return 6;
    }
    out = {bare,
           o,
           static_cast<u8>(pad | j),
           static_cast<u8>(o | j),
           static_cast<u8>(o | pad::kLeft),
           static_cast<u8>(o | pad::kRight),
           static_cast<u8>(o | pad::kLeft | j),
           static_cast<u8>(o | pad::kRight | j)};
    return 8;
}

/// The easy player looks only 14 frames ahead.
constexpr std::array kHorizons{70, 70, 90};
constexpr std::array kWindows{14, 70, 90};

}  // namespace

void guard(Arena& arena, int index, u8& pad, CpuLevel level) {
    Player& me = arena.players[static_cast<std::size_t>(index)];
    Brain& brain = me.brain;
    if (kGuardOff.present() || me.ride == Ride::Whirlskiff || me.hurt > 0 || me.launch_frames != 0 || me.stun > 0 ||
        arena.countdown > kGoCountdown || arena.pause > 0)
        return;
    const int n = std::clamp(level_number(level), 0, 2);
    const int horizon = kHorizons[static_cast<std::size_t>(n)];
    const int window = kWindows[static_cast<std::size_t>(n)];
    const Sim s{arena, index, me, button_threat(arena, index), horizon};
    const int safe = 2 * horizon;
    const bool log = kGuardLog.present();

    int h = -1;
    u8 g = 0;
    if (brain.guard_hold > 0) {
        --brain.guard_hold;
        g = static_cast<u8>((pad & pad::kPunch) | (brain.guard_pad & ~pad::kJump));
        if (!me.on_ground && me.jump > 0) g |= brain.guard_pad & pad::kJump;
        h = guard_sim(s, g);
        if (h >= safe) {
            if ((g & pad::kSideways) != (pad & pad::kSideways)) guard_give_up(arena, index, pad);
            pad = g;
            if (!(g & pad::kJump)) brain.jump_hold = 0;
            return;
        }
        brain.guard_hold = 0;
    }
    const int l = guard_sim(s, pad);
    if (kGuardTrace.number() == index + 1)
        std::fprintf(stderr, "guardtr f%d P%d at %.1f,%.1f ground %d pad %02x prev %02x t0 %d\n", arena.frame,
                     index + 1, static_cast<double>(me.x), static_cast<double>(me.y), me.on_ground ? 1 : 0, pad,
                     me.prev_pad, l);
    const bool safe_enough =
        l >= safe || l > horizon + 29 || (l >= horizon && l - horizon >= window) || (l < horizon && l >= window);
    u8 w = pad;
    int v = l;
    if (!safe_enough) {
        std::array<u8, 8> options{};
        const int count = alternatives(pad, options);
        for (int i = 0; i < count && v < safe; ++i) {
            const u8 option = options[static_cast<std::size_t>(i)];
            if (option == pad) continue;
            const int rating = guard_sim(s, option);
            if (rating > v) {
                w = option;
                v = rating;
            }
        }
        const bool stands = l < horizon ? v >= horizon || (l <= 29 && v > l + 5) : v >= safe;
        if (!stands) {
            w = pad;
            v = l;
        }
    }
    const u8 candidate = safe_enough ? pad : w;
    const int rating = safe_enough ? l : v;
    if (!kWobbleOld.present() && h >= 0 && (g & pad::kSideways) && (candidate & pad::kSideways) &&
        pad_direction(g) != pad_direction(candidate) && rating <= h + 29) {
        if (pad_direction(g) != pad_direction(pad)) guard_give_up(arena, index, pad);
        if (log)
            std::fprintf(stderr, "guard f%d P%d at %.0f,%.0f pad %02x kept %02x (deadly in %d)\n", arena.frame,
                         index + 1, static_cast<double>(me.x), static_cast<double>(me.y), pad, g, h);
        pad = brain.guard_pad = g;
        brain.guard_hold = 10;
        if (!(pad & pad::kJump)) brain.jump_hold = 0;
        return;
    }
    if (safe_enough || w == pad) return;
    guard_give_up(arena, index, pad & pad::kSideways);
    if (log)
        std::fprintf(stderr, "guard f%d P%d at %.0f,%.0f pad %02x -> %02x (deadly in %d -> %d)\n", arena.frame,
                     index + 1, static_cast<double>(me.x), static_cast<double>(me.y), pad, w, l, v);
    pad = brain.guard_pad = w;
    brain.guard_hold = 10;
    if (!(w & pad::kJump))
        brain.jump_hold = 0;
    else if (me.on_ground && brain.jump_hold <= 0)
        brain.jump_hold = 20;
}

}  // namespace arena::cpu
