// Continuing an object's motion and animation from its last pictures.
#include <cmath>

#include "base/log.h"
#include "base/numbers.h"
#include "render/entities/pass.h"

namespace render {
namespace {

using Trail = std::span<const TrailStep>;

constexpr int kShortestTrail = 10;
constexpr int kNeverChanges = 1 << 30;

Trail last_steps(Trail trail, std::size_t count) { return trail.last(std::min(trail.size(), count)); }

/// The slope of the least-squares line through one coordinate, if every step lies near that line.
std::optional<float> steady_speed(Trail trail, float Point::*axis) {
    constexpr double kWobble = 1.5;
    constexpr double kStandstill = 0.02;
    const int count = static_cast<int>(trail.size());
    const double middle = (count - 1) / 2.0;
    double sum = 0, covariance = 0, variance = 0;
    for (int i = 0; i < count; ++i) {
        sum += trail[i].place.*axis;
        covariance += (i - middle) * trail[i].place.*axis;
        variance += (i - middle) * (i - middle);
    }
    const double slope = covariance / variance;
    for (int i = 0; i < count; ++i) {
        if (std::abs(sum / count + slope * (i - middle) - trail[i].place.*axis) > kWobble) return std::nullopt;
    }
    return std::abs(slope) < kStandstill ? 0.0f : static_cast<float>(slope);
}

std::vector<Point> straight_moves(Trail trail) {
    const auto dx = steady_speed(last_steps(trail, 32), &Point::x);
    const auto dy = steady_speed(last_steps(trail, 32), &Point::y);
    return dx && dy ? std::vector{Point{*dx, *dy}} : std::vector<Point>{};
}

/// Whether each of the last `pictures` steps lies about equally far from the one a period before it.
bool repeats(Trail trail, int period, int pictures) {
    constexpr float kWobble = 3;
    const int count = static_cast<int>(trail.size());
    Point least = trail[count - 1].place - trail[count - 1 - period].place, most = least;
    for (int i = count - pictures; i < count; ++i) {
        const Point gain = trail[i].place - trail[i - period].place;
        least = {std::min(least.x, gain.x), std::min(least.y, gain.y)};
        most = {std::max(most.x, gain.x), std::max(most.y, gain.y)};
    }
    return most.x - least.x <= kWobble && most.y - least.y <= kWobble;
}

/// The moves of the next period: each is the mean of those at its phase within the last `pictures`.
std::vector<Point> mean_cycle(Trail trail, int period, int pictures) {
    const int count = static_cast<int>(trail.size());
    std::vector<Point> moves;
    for (int phase = 0; phase < period; ++phase) {
        Point sum;
        int cycles = 0;
        for (int i = count - period + phase; i >= count - pictures; i -= period, ++cycles) {
            sum = sum + (trail[i].place - trail[i - 1].place);
        }
        moves.push_back(sum * (1 / static_cast<float>(cycles)));
    }
    return moves;
}

std::vector<Point> periodic_moves(Trail trail) {
    constexpr int kLongestPeriod = 64;
    for (int period = 2; period <= kLongestPeriod; ++period) {
        const int pictures = std::min(static_cast<int>(trail.size()) - period, kLongestPeriod);
        if (pictures >= std::max(16, period) && repeats(trail, period, pictures)) {
            return mean_cycle(trail, period, pictures);
        }
    }
    return {};
}

/// The cycle is the run of different layouts that leads up to the current one.
void continue_animation(Trail trail, WayOn& way) {
    struct Run {
        u16 layout;
        int length;
    };
    std::vector<Run> runs;
    for (const TrailStep& step : trail) {
        if (runs.empty() || runs.back().layout != step.layout) runs.push_back({step.layout, 0});
        ++runs.back().length;
    }

    // The trail may have cut the first run short, so it counts only when there is little else to go by.
    const auto timed = std::span{runs}.subspan(runs.size() > 2 ? 1 : 0);
    way.layout_frames = runs.size() == 1 ? kNeverChanges : std::ranges::max(timed, {}, &Run::length).length;
    for (auto run = runs.rbegin(); run != runs.rend() && !std::ranges::count(way.layouts, run->layout); ++run) {
        way.layouts.insert(way.layouts.begin(), run->layout);
    }
    way.layout_index = static_cast<int>(way.layouts.size()) - 1;
    way.frame_count = runs.back().length;
}

bool flies_or_swims(u8 type) {
    return type == 0x20 || type == 0x2D || type == 0x2E || base::within(type, 0x30, 0x36) || type == 0x4F;
}

int find_ground(const EntityPass& pass, const Ghost& ghost) {
    if (flies_or_swims(ghost.type) || ghost.pieces.empty()) return -1;
    const PieceBox box = box_of(ghost.pieces, ghost.place.x, ghost.place.y);
    for (int gap = 0; gap <= 3; ++gap) {
        if (pass.solid_at(box.centre_x(), box.bottom + static_cast<float>(gap))) return gap;
    }
    return -1;
}

void trace_no_way_on(Trail trail) {
    std::string places;
    for (const TrailStep& step : last_steps(trail, 16))
        places += base::format(" %.2f,%.2f", step.place.x, step.place.y);
    base::trace("entev: no way on, its last places:%s\n", places.c_str());
}

}  // namespace

bool find_way_on(const EntityPass& pass, const SlotTrack& track, Ghost& ghost) {
    if (track.ring_count < kShortestTrail) return false;
    const std::vector<TrailStep> trail = track.trail();
    WayOn& way = ghost.way_on;
    way.moves = straight_moves(trail);
    if (way.moves.empty()) way.moves = periodic_moves(trail);
    if (way.moves.empty()) {
        if (kEntityDebug.nonzero()) trace_no_way_on(trail);
        return false;
    }
    continue_animation(trail, way);
    way.ground = find_ground(pass, ghost);
    return true;
}

}  // namespace render
