/*
 * Works out how far each sprite moved since the previous picture by pairing the sprites of both.
 * Pairs with the same image are made first, then the leftovers are paired by place, the cheapest
 * first in both rounds. Level sprites that stay unpaired move with the scrolling. Then doubtful
 * sprites borrow the motion of a surer neighbour, and objects whose image changed keep their
 * former speed. The steps pass matches, distances and marks on through the shared MotionScratch,
 * so their order matters. Both frames need their atlas and scroll offsets beforehand.
 */
#include "render/sprites/motion.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "base/switch.h"

namespace render {
namespace {

const base::Switch kOldLending{"VO_CHAIN_LEND_OLD"};

const base::Switch kOldChains{"VO_CHAIN_MATCH_OLD"};

constexpr int kSameImageReach = 24;
constexpr float kOtherImageReach = 6;
/// A sprite that is further than this from where it was expected may do better with a neighbour's motion.
constexpr float kDoubtfulDistance = 1.5f;

// Far above the usual squared distances, such as 576 for 24 pixels, so another object's link is
// taken only when nothing cheaper is left.
constexpr float kOtherObjectCost = 10000;
// Less than the 1 that a whole pixel off course costs, so the table order settles only near ties.
constexpr float kOtherOrderCost = 0.5f;

struct Offset {
    float x, y;
    float squared() const { return x * x + y * y; }
};

bool same_image(const Sprite& a, const Sprite& b) { return a.cell == b.cell && a.tall == b.tall; }

void take_motion(Sprite& sprite, float dx, float dy) {
    sprite.from_x = dx;
    sprite.from_y = dy;
}

// The counts are taken once and the lists are references, so no sprite may be added or removed
// while this is in use.
struct Matching {
    Frame& out;
    const Frame& previous;
    int tile_limit;
    MotionScratch& work;

    std::vector<Sprite>& now = out.sprites;
    const std::vector<Sprite>& before = previous.sprites;
    const int now_count = static_cast<int>(now.size());
    const int before_count = static_cast<int>(before.size());

    bool in_level(const Sprite& sprite) const { return is_level_sprite(sprite, tile_limit); }

    /// Near enough to be pieces of one object.
    bool together(const Sprite& a, const Sprite& b) const {
        return in_level(a) == in_level(b) && a.lies_near(b, 12, a.tall || b.tall ? 20 : 12);
    }

    /// How much faster the level scrolls under an old sprite than it did.
    float scroll_shift(const Sprite& old) const {
        // With a line offset of -1 before and -3 now, a level sprite is expected 2 pixels further
        // left than its old speed says.
        return in_level(old) ? out.line_dx[canvas_row(old)] - previous.line_dx[canvas_row(old)] : 0;
    }

    /// From where an old sprite would be had it kept its speed, and had it stood still in the level.
    Offset off_course(const Sprite& sprite, const Sprite& old) const {
        return {sprite.x - (old.x + old.from_x + scroll_shift(old)), sprite.y - (old.y + old.from_y)};
    }
    // Fits level sprites only. `assign` works it out for every pair but uses it just for chained
    // ones, which are always in the level.
    Offset off_rest(const Sprite& sprite, const Sprite& old) const {
        return {sprite.x - (old.x + out.line_dx[canvas_row(old)]), sprite.y - (old.y + out.scroll_dy)};
    }
};

void find_chains(Matching& matching) {
    for (int i = 0; i < matching.before_count && !kOldChains.present(); ++i) {
        const Sprite& old = matching.before[i];
        const auto is_next_link = [&](const Sprite& other) {
            return &other != &old && same_image(old, other) && old.lies_near(other, 12, 12);
        };
        matching.work.previous[i].chained =
            matching.in_level(old) && old.object_id != 0 && std::ranges::any_of(matching.before, is_next_link);
    }
}

/// A link that goes on at its speed lands where its neighbour was, so links are also tried as standing still.
std::optional<float> same_image_cost(const Matching& matching, const Sprite& sprite, int previous) {
    const Sprite& old = matching.before[previous];
    if (!same_image(sprite, old) || sprite.distance_squared(old) > kSameImageReach * kSameImageReach)
        return std::nullopt;
    float cost = matching.off_course(sprite, old).squared();
    if (matching.work.previous[previous].chained) {
        const float at_rest = matching.off_rest(sprite, old).squared();
        // Say two links at 100 and 108 had both moved 8 to the right over a still level. For a
        // sprite now at 108 the first costs 0 + 16 and the second 0 + 0, so it is taken to have
        // stood still.
        cost = std::min(cost, at_rest) + at_rest * 0.25f;
        if (sprite.object_id != 0 && sprite.object_id != old.object_id) cost += kOtherObjectCost;
    }
    return sprite.order == old.order ? cost : cost + kOtherOrderCost;
}

std::optional<float> other_image_cost(const Matching& matching, const Sprite& sprite, int previous) {
    const Sprite& old = matching.before[previous];
    if (sprite.tall != old.tall || matching.in_level(sprite) != matching.in_level(old)) return std::nullopt;
    // The pattern gives no hint here, so only the place expected from the old speed counts, with
    // no allowance for standing still.
    const Offset off = matching.off_course(sprite, old);
    if (std::abs(off.x) > kOtherImageReach || std::abs(off.y) > kOtherImageReach) return std::nullopt;
    return off.squared();
}

void assign(Matching& matching, int current, int previous) {
    Sprite& sprite = matching.now[current];
    const Sprite& old = matching.before[previous];
    const float on_course = matching.off_course(sprite, old).squared();
    const float at_rest = matching.off_rest(sprite, old).squared();
    // A sprite at 108 paired with a link that stood at 108 and was moving by 8 is 8 off course and
    // 0 off rest. It counts as crossed, with a distance of 0.
    const bool crossed = matching.work.previous[previous].chained && on_course > at_rest;
    matching.work.previous[previous].used = true;
    matching.work.current[current] = {previous, std::sqrt(crossed ? at_rest : on_course), crossed};
    take_motion(sprite, static_cast<float>(sprite.x - old.x), static_cast<float>(sprite.y - old.y));
}

/// Pairs off the sprites that are still free, cheapest first. A pair without a cost is not considered.
template <class Cost>
void match_greedily(Matching& matching, Cost cost_of) {
    MotionScratch& work = matching.work;
    const auto free = [&](int current, int previous) {
        return work.current[current].match < 0 && !work.previous[previous].used;
    };
    work.pairs.clear();
    for (int current = 0; current < matching.now_count; ++current) {
        for (int previous = 0; previous < matching.before_count; ++previous) {
            if (!free(current, previous)) continue;
            if (const auto cost = cost_of(matching, matching.now[current], previous))
                work.pairs.push_back({*cost, current, previous});
        }
    }
    std::sort(work.pairs.begin(), work.pairs.end());
    for (const auto& pair : work.pairs) {
        if (free(pair.current, pair.previous)) assign(matching, pair.current, pair.previous);
    }
}

void scroll_unmatched(Matching& matching) {
    for (int i = 0; i < matching.now_count; ++i) {
        Sprite& sprite = matching.now[i];
        if (matching.work.current[i].match >= 0 || !matching.in_level(sprite)) continue;
        // The distance stays at its huge default, so `lend_motion` can still replace this guess.
        // The hero's unmatched sprites are not touched.
        take_motion(sprite, matching.out.line_dx[canvas_row(sprite)], matching.out.scroll_dy);
    }
}

/// A link matched through its object's identity is right, however oddly it moved.
bool matched_by_identity(const Matching& matching, int index) {
    const int match = matching.work.current[index].match;
    return match >= 0 && matching.work.previous[match].chained && !kOldLending.present() &&
           matching.now[index].object_id == matching.before[match].object_id;
}

/// The surest neighbour that is clearly surer than the sprite itself, or -1.
int find_donor(const Matching& matching, int index) {
    const auto& current = matching.work.current;
    const Sprite& sprite = matching.now[index];
    const auto rank = [&](int i) { return std::pair{current[i].distance, matching.now[i].distance_squared(sprite)}; };
    int donor = -1;
    for (int i = 0; i < matching.now_count; ++i) {
        // At a distance of 2 a donor needs less than 1.5. This also rules out the sprite itself.
        if (current[i].distance + 0.5f >= current[index].distance || !matching.together(sprite, matching.now[i]))
            continue;
        // A crossed link did not go on at its old speed, which says little about a neighbour with
        // another image.
        if (current[i].crossed && !same_image(sprite, matching.now[i])) continue;
        if (donor < 0 || rank(i) < rank(donor)) donor = i;
    }
    return donor;
}

/// Keeps an object in one piece when some of its sprites were matched badly or not at all.
void lend_motion(Matching& matching) {
    MotionScratch& work = matching.work;
    work.by_distance.resize(matching.now.size());
    std::iota(work.by_distance.begin(), work.by_distance.end(), 0);
    std::ranges::sort(work.by_distance, {}, [&](int i) { return std::pair{work.current[i].distance, i}; });
    // Surest first: a borrower also takes the donor's distance, so it can lend to those after it.
    // An unmatched sprite beside a donor at 0.2 gets 0.2 itself and passes the motion on.
    for (const int index : work.by_distance) {
        if (work.current[index].distance <= kDoubtfulDistance || matched_by_identity(matching, index)) continue;
        const int donor = find_donor(matching, index);
        if (donor < 0) continue;
        take_motion(matching.now[index], matching.now[donor].from_x, matching.now[donor].from_y);
        work.current[index].distance = work.current[donor].distance;
    }
}

bool same_pixels(const Frame& frame, const Sprite& sprite, const Frame& old_frame, const Sprite& old) {
    for (int row = 0; row < sprite.height(); ++row) {
        // Compares the coloured atlas, so a rewritten pattern or a new palette counts as a change
        // even under the same pattern number.
        const u32* const pixels = &frame.atlas[atlas_index((sprite.cell + row / 8) % kAtlasCells, row % 8)];
        const u32* const old_pixels = &old_frame.atlas[atlas_index((old.cell + row / 8) % kAtlasCells, row % 8)];
        if (!std::equal(pixels, pixels + Sprite::kWidth, old_pixels)) return false;
    }
    return true;
}

void find_changed_groups(Matching& matching) {
    auto& current = matching.work.current;
    for (int i = 0; i < matching.now_count; ++i) {
        const Sprite& sprite = matching.now[i];
        const int match = current[i].match;
        // An extra sprite marks no group itself but can be marked by a neighbour. Any other sprite
        // without a match counts as changed.
        if (sprite.extra ||
            (match >= 0 && same_pixels(matching.out, sprite, matching.previous, matching.before[match])))
            continue;
        for (int other = 0; other < matching.now_count; ++other) {
            current[other].grouped |= matching.together(sprite, matching.now[other]);
        }
    }
}

/// A new frame of an animation rearranges an object's sprites. That is not motion, so the object keeps its speed.
void steady_changed_groups(Matching& matching) {
    const auto& current = matching.work.current;
    for (int i = 0; i < matching.now_count; ++i) {
        if (!current[i].grouped || current[i].match < 0 || current[i].crossed) continue;
        const Sprite& old = matching.before[current[i].match];
        // If the piece jumped 5 pixels while its old motion was 2, it gets 2, plus any change in
        // the scrolling. Crossed links are passed over, as they did not keep their old speed.
        take_motion(matching.now[i], old.from_x + matching.scroll_shift(old), old.from_y);
    }
    // A second loop, because leaders must have their final motion first. The first fitting leader
    // in the list wins; without one the sprite keeps what it was given before.
    for (int i = 0; i < matching.now_count; ++i) {
        if (!current[i].grouped || current[i].match >= 0) continue;
        for (int other = 0; other < matching.now_count; ++other) {
            const Sprite& leader = matching.now[other];
            if (!current[other].grouped || current[other].match < 0 || !matching.together(matching.now[i], leader))
                continue;
            take_motion(matching.now[i], leader.from_x, leader.from_y);
            break;
        }
    }
}

}  // namespace

void find_sprite_motion(Frame& out, const Frame& previous, int tile_limit, MotionScratch& scratch) {
    // Overwrites every old entry, so no match or mark from the last picture survives, and sizes
    // the lists to the sprite counts that the steps index by.
    scratch.current.assign(out.sprites.size(), {});
    scratch.previous.assign(previous.sprites.size(), {});
    Matching matching{out, previous, tile_limit, scratch};
    find_chains(matching);
    match_greedily(matching, same_image_cost);
    match_greedily(matching, other_image_cost);
    scroll_unmatched(matching);
    lend_motion(matching);
    find_changed_groups(matching);
    steady_changed_groups(matching);
}

}  // namespace render
