// The octopus's arm. The game makes its eight balls only once their screen is reached, long after the wide view shows
// the octopus. So an arm is drawn here before that, and blended into the game's as it arrives.
#include <cmath>

#include "base/numbers.h"
#include "render/entities/pass.h"
#include "render/level_records.h"

namespace render {
namespace {

const base::Switch kOctoCurl{"VO_OCTO_CURL"};
const base::Switch kOldArrival{"VO_OCTO_ARRIVE_OLD"};

constexpr int kDirectionTable = 0x06CA;
constexpr int kArmTable = 0x7100;  ///< a word for each kind
constexpr int kArmRootY = 3;       ///< in the record that it points to
constexpr int kArmRootX = 4;
constexpr u16 kBallLayout = 0x84E3;

constexpr int kNoScreen = 0x7F;
constexpr int kArmFadePictures = 8;
constexpr float kHeadOffset = 4;

/// The held arm takes on the game's pose while its nearest ball comes this far towards the game's screen.
constexpr float kBlendWidth = 48;
/// An arm that reaches further left than this is shown even without its head.
constexpr float kHiddenFrom = 280;

const base::Switch kOctoFlat{"VO_OCTO_FLAT"};

using Angles = std::array<int, kArmBalls>;

/// From one ball to the next, for an angle in 512ths of a turn. The ROM's table covers the first eighth.
Point step_of_direction(ByteSpan rom, int angle) {
    const int octant = angle >> 6 & 7;
    const int within_octant = 2 * (angle & 0x3F);
    const int entry =
        std::array{within_octant, 128 - within_octant, within_octant + 2, 126 - within_octant}[octant & 3];
    const auto minor = static_cast<float>(rom_byte(rom, kDirectionTable + entry) >> 5);
    const auto major = static_cast<float>(rom_byte(rom, kDirectionTable + entry + 1) >> 5);
    const Point step =
        std::array{Point{major, minor}, Point{minor, major}, Point{-minor, major}, Point{-major, minor}}[octant & 3];
    return octant < 4 ? step : step * -1;
}

/// How far into its swing the waiting arm is posed, in frames.
int curl() { return std::max(kOctoCurl.number(112), 0); }

/// Each ball swings out and back over 192 frames, 8 frames behind the one before it.
Angles curl_angles() {
    Angles angles;
    for (int ball = 0; ball < kArmBalls; ++ball) {
        const int frame = std::max(curl() - 8 * ball, 0) % 192;
        angles[ball] = 192 + 2 * std::min(frame, 192 - frame);
    }
    return angles;
}

GameObject game_ball(const EntityPass& pass, int ball) { return GameObject{pass.state.objects[pass.arm.slots[ball]]}; }

Point game_root(const EntityPass& pass) {
    const GameObject first = game_ball(pass, 0);
    return first.point() - step_of_direction(pass.machine.rom, first.angle);
}

float leftmost_game_ball(const EntityPass& pass) {
    int x = game_ball(pass, 0).x;
    for (int ball = 1; ball < pass.arm.slots.size(); ++ball) x = std::min(x, game_ball(pass, ball).x);
    return static_cast<float>(x);
}

// ---- Before the slots: is an arm to come?

enum class ArmRecord { First, FirstWithArm };

/// The kind of arm that a screen's object list asks for; 0 for none.
int arm_kind(const tss::Machine& machine, int screen, ArmRecord which) {
    int offset = object_list_offset(machine.rom, machine.ram_word(ram::kObjectTable), screen);
    for (int count = 0; count < kMaxControlRecords; ++count) {
        const ControlRecord record = read_control_record(machine.rom, offset);
        if (!is_control_tag(record.tag)) break;
        const bool is_arm = record.type == ControlRecord::Type::Arm;
        if (is_arm && (record.object.kind != 0 || which == ArmRecord::First)) return record.object.kind;
        offset += record.length;
    }
    return 0;
}

std::optional<ArmPlan::Root> root_of(const EntityPass& pass, int screen, int kind) {
    if (kind != 1 && kind != 2) return std::nullopt;
    const ByteSpan rom = pass.machine.rom;
    const int record = rom_byte(rom, kArmTable + 2 * kind) | rom_byte(rom, kArmTable + 2 * kind + 1) << 8;
    const int x = screen * kGameWidth + rom_byte(rom, record + kArmRootX) - pass.out.cam_x;
    return ArmPlan::Root{screen, kind, {static_cast<float>(x), static_cast<float>(rom_byte(rom, record + kArmRootY))}};
}

int current_screen(const tss::Machine& machine) { return machine.ram_at(ram::kObjectRequest) & kNoScreen; }

std::optional<ArmPlan::Root> root_to_come(const EntityPass& pass) {
    using namespace ram::scroll;
    const tss::Machine& machine = pass.machine;
    const int screen = current_screen(machine);
    const int last_screen = machine.ram_at(ram::kLastColumn);
    if ((machine.ram_at(ram::kScrollFlags) & (kVertical | kLeft | kUp | kDown)) || machine.ram_at(ram::kLoadBelow)) {
        return std::nullopt;
    }
    if (screen != kNoScreen && screen < last_screen) {
        if (const int kind = arm_kind(machine, screen + 1, ArmRecord::First)) return root_of(pass, screen + 1, kind);
    }
    const bool still_ahead = pass.out.cam_x < (screen - 1) * kGameWidth + 16;
    if (screen > last_screen || !still_ahead) return std::nullopt;
    return root_of(pass, screen, arm_kind(machine, screen, ArmRecord::First));
}

/// The game's arm starts straight. Until it has swung as far as the waiting pose, that pose stands in for it.
void hold_arm(EntityPass& pass) {
    ArmPlan& arm = pass.arm;
    if (!arm.slots.full() || curl() <= pass.state.slots[arm.slots[0]].seen + 1) return;
    const int screen = current_screen(pass.machine);
    const auto root = root_of(pass, screen, arm_kind(pass.machine, screen, ArmRecord::FirstWithArm));
    const float blend = std::clamp((kGameWidth + kBlendWidth - leftmost_game_ball(pass)) / kBlendWidth, 0.0f, 1.0f);
    if (!root || blend >= 1) return;
    arm.root = root;
    arm.held = true;
    arm.blend = blend;
}

// ---- After the slots

void keep_dropped_arm(EntityPass& pass) {
    const ArmPlan& arm = pass.arm;
    std::vector<Ghost>& ghosts = pass.state.ghosts;
    const bool dropped = !arm.vanished.empty() && !arm.replaced;
    if (dropped && std::ranges::none_of(ghosts, &Ghost::is_arm)) {
        ghosts.push_back({.type = object_type::kArmBall,
                          .object_id = arm.vanished[0],
                          .direction = -1,
                          .going = Ghost::kGoesOn,
                          .is_arm = true,
                          .arm_balls = {arm.last_balls.begin(), arm.last_balls.end()}});
        pass.event("entev %u: the octopus's arm kept, %zu balls\n", pass.out.number,
                   static_cast<std::size_t>(arm.last_balls.size()));
    }
    const auto ghost = std::ranges::find_if(ghosts, &Ghost::is_arm);
    if (ghost == ghosts.end()) return;

    std::vector<ArmBall>& balls = ghost->arm_balls;
    for (std::size_t i = 0; ghost->goes_on() && i < balls.size(); ++i) {
        if (!arm.vanished.contains(balls[i].object_id)) continue;
        balls[i].dropped = true;
        if (i > 0) balls[i].step = balls[i].place - balls[i - 1].place;
        const Point point = balls[i].place - pass.camera();
        pass.event("entev %u: the arm's ball %zu dropped at %.0f,%.0f: drawn on\n", pass.out.number, i, point.x,
                   point.y);
    }
    // A ball dropped as another turns into something else still dissolves with the arm.
    if (arm.replaced) ghost->start_dissolving();
}

/// Draws a ball of the arm to come, at a game position, where it lies beside the game's screen.
void put_wing_layout(EntityPass& pass, int ball, Point point) {
    constexpr u32 kFirstBallId = 0xFF000000;
    const WingRecord record{kFirstBallId + ball, 'P', object_type::kArmBall, point + pass.camera(), 1, point.x};
    const Appearance look{.trace_index = pass.add_record(record)};
    for (const Piece& piece : decode_sprite_layout(pass.machine.rom, kBallLayout, pass.mode)) {
        const Sprite sprite = sprite_at(piece, point);
        const bool beside = sprite.x <= -Sprite::kWidth || sprite.x >= kGameWidth;
        if (beside && pass.shows(sprite)) pass.add_sprite(sprite, look);
    }
}

void trace_arm_to_come(const EntityPass& pass) {
    const ArmPlan::Root& root = *pass.arm.root;
    pass.event("entev %u: the octopus's arm to come (screen %d), root at %.0f, %s k %d w %.2f\n", pass.out.number,
               root.screen, root.point.x, kOctoFlat.present() ? "flat" : "curl", root.kind, pass.arm.blend);
}

void trace_held_arm(const EntityPass& pass, float largest_gap) {
    Angles game;
    for (int ball = 0; ball < kArmBalls; ++ball) game[ball] = game_ball(pass, ball).angle;
    const Angles held = curl_angles();
    pass.event(
        "entev %u: the arm held, %.0f px off the game's (angles %x %x %x %x %x %x %x %x held %x %x %x %x %x %x %x "
        "%x)\n",
        pass.out.number, largest_gap, game[0], game[1], game[2], game[3], game[4], game[5], game[6], game[7], held[0],
        held[1], held[2], held[3], held[4], held[5], held[6], held[7]);
}

void draw_flat_arm(EntityPass& pass) {
    for (int ball = 0; ball < kArmBalls; ++ball) {
        put_wing_layout(pass, ball, pass.arm.root->point + Point{-5, 5} * static_cast<float>(ball + 1));
    }
    trace_arm_to_come(pass);
}

/// In game x.
struct ArmReach {
    float head;
    float leftmost_ball = INFINITY;
};

ArmReach draw_curled_arm(EntityPass& pass) {
    const ArmPlan& arm = pass.arm;
    Point point = arm.root->point;
    Angles angles = curl_angles();
    if (arm.held) {
        point = point + (game_root(pass) - point) * arm.blend;
        for (int ball = 0; ball < kArmBalls; ++ball) {
            const auto swing = static_cast<float>(game_ball(pass, ball).angle - angles[ball]);
            angles[ball] = static_cast<int>(std::lround(static_cast<float>(angles[ball]) + swing * arm.blend));
        }
    }

    ArmReach reach{point.x + kHeadOffset};
    if (reach.head >= static_cast<float>(pass.out.level_right)) return reach;
    float largest_gap = 0;
    for (int ball = 0; ball < kArmBalls; ++ball) {
        point = point + step_of_direction(pass.machine.rom, angles[ball]);
        put_wing_layout(pass, ball, point);
        reach.leftmost_ball = std::min(reach.leftmost_ball, point.x);
        const Point gap = arm.held ? point - game_ball(pass, ball).point() : Point{};
        largest_gap = std::max({largest_gap, std::abs(gap.x), std::abs(gap.y)});
    }
    if (arm.held) {
        trace_held_arm(pass, largest_gap);
    } else {
        trace_arm_to_come(pass);
    }
    return reach;
}

/// An arm must not hang in the air without its octopus, so it waits until the head is in view. The sprites from
/// `first_drawn` on are the arm to come's.
void fade_in_with_head(EntityPass& pass, ArmReach reach, std::size_t first_drawn) {
    int& arm_in = pass.state.arm_in;
    if (arm_in > 0 || reach.head < pass.view_right_edge || reach.leftmost_ball < kHiddenFrom) {
        arm_in = pass.state.entities_primed ? std::min(arm_in + 1, kArmFadePictures) : kArmFadePictures;
    }
    if (arm_in < kArmFadePictures || kEntityDebug.number() >= 2) {
        pass.event("entev %u: the octopus's head at %.0f (the view to %.0f): its arm %d/%d in\n", pass.out.number,
                   reach.head, pass.view_right_edge, arm_in, kArmFadePictures);
    }
    if (arm_in == kArmFadePictures) return;

    const float alpha = static_cast<float>(arm_in) / kArmFadePictures;
    const auto is_live_ball = [&](const Sprite& sprite) {
        return std::ranges::any_of(pass.state.slots, [&](const SlotTrack& track) {
            return is_arm_ball(track.type) && track.object_id == sprite.object_id;
        });
    };
    std::vector<Sprite>& sprites = pass.out.sprites;
    for (std::size_t i = sprites.size(); i-- > pass.game_sprites;) {
        if (i < first_drawn && !is_live_ball(sprites[i])) continue;
        sprites[i].alpha = std::min(sprites[i].alpha, alpha);
        sprites[i].alpha_x = kGameWidth / 2.0f;
        if (arm_in == 0) sprites.erase(sprites.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (WingRecord& record : pass.records) {
        if (is_arm_ball(record.type)) record.alpha = std::min(record.alpha, alpha);
    }
}

}  // namespace

void plan_arm(EntityPass& pass) {
    if (kOldArm.present()) return;
    ArmPlan& arm = pass.arm;
    for (int slot = 1; slot < pass.state.object_count; ++slot) {
        const SlotTrack& track = pass.state.slots[slot];
        if (is_arm_ball(track.type) && !track.pieces.empty()) {
            arm.last_balls.push_back({.object_id = track.object_id, .place = track.place, .piece = track.pieces[0]});
        }
        if (is_arm_ball(GameObject{pass.state.objects[slot]}.type)) arm.slots.push_back(slot);
    }
    // The old way draws nothing ahead of the game's arm, but still holds that arm in the waiting pose.
    if (!kOldArrival.present()) arm.root = root_to_come(pass);
    if (!kOctoFlat.present()) hold_arm(pass);
}

void finish_arm(EntityPass& pass) {
    keep_dropped_arm(pass);
    const ArmPlan& arm = pass.arm;
    const bool from_root = arm.root && (arm.held || arm.slots.empty());
    const std::size_t first_drawn = pass.out.sprites.size();
    if (kOctoFlat.present()) {
        if (from_root) draw_flat_arm(pass);
    } else if (from_root) {
        fade_in_with_head(pass, draw_curled_arm(pass), first_drawn);
    } else if (arm.slots.full()) {
        fade_in_with_head(pass, {game_root(pass).x + kHeadOffset, leftmost_game_ball(pass)}, first_drawn);
    } else {
        pass.state.arm_in = 0;
    }
}

}  // namespace render
