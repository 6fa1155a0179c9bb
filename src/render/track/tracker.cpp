#include "render/track/tracker.h"

#include <cstdlib>

#include "base/log.h"
#include "base/numbers.h"
#include "render/switches.h"
#include "render/track/tracker_history.h"
#include "render/track/tracking.h"

namespace render {
namespace {

const base::Switch kOldGaps{"VO_GAP_PREDICT_OLD"};
const base::Switch kSnapDebug{"VO_SNAP_DEBUG"};

/// Pixels a frame; more than the game ever scrolls.
constexpr int kFastestScroll = 15;
constexpr int kNameTableHeight = tss::kNameTableRows * 8;

constexpr int kLongSettled = 1000;
/// For this long after a level starts, an empty screen is one that has not been drawn yet.
constexpr int kSettlingFrames = 60;

struct FrameStep {
    int delta = 1;  ///< what counters advance by
    int steps = 1;  ///< the frames that the scroll may have run for
};

FrameStep advance_frame(TrackerState& tracker, u32 frame) {
    const u32 gap = frame - std::exchange(tracker.frame, frame);
    if (!std::exchange(tracker.has_frame, true) || gap > 15) return {};
    const int frames = static_cast<int>(gap);
    return {frames <= 8 ? frames : 1, std::max(frames, 1)};
}

/// The camera after the scroll since the last match, unless that is more than `reach` pixels either way.
std::optional<Prediction> scrolled_camera(const Tracking& tracking, int reach) {
    const TrackerState& tracker = tracking.tracker;
    const Screen& screen = tracking.screen;
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a signed byte, widened with its sign
    const int dx = static_cast<s8>(screen.hscroll() - tracker.last_hscroll);
    int dy = screen.vscroll() - tracker.last_vscroll;
    if (std::abs(dy) > kNameTableHeight / 2) dy -= base::sign(dy) * kNameTableHeight;
    if (std::abs(dx) > reach || std::abs(dy) > reach) return std::nullopt;

    const int x = tracker.camera_x - dx;
    const int y = tracker.camera_y + dy;
    return Prediction{x, y, {base::floor_div(x - screen.fine_x(), 8), base::floor_div(y - screen.fine_y(), 8)}};
}

void predict(Tracking& tracking, int steps) {
    if (!tracking.tracker.tracking) return;
    const int frames = kOldGaps.present() ? 1 : steps;
    tracking.prediction = scrolled_camera(tracking, std::min(kFastestScroll * frames, kNameTableHeight / 2 - 1));
    if (tracking.prediction && kNoPrediction.number() >= 2) tracking.prediction->place = tracking.camera();
}

void set_camera(Tracking& tracking, MapPlace place) {
    TrackerState& tracker = tracking.tracker;
    tracker.camera_col = place.column;
    tracker.camera_row = place.row;
    tracker.camera_x = place.column * 8 + tracking.screen.fine_x();
    tracker.camera_y = place.row * 8 + tracking.screen.fine_y();
}

/// The scroll registers' own account of the camera, which keeps any part of a cell that a jump left behind.
void scroll_camera(Tracking& tracking, const Prediction& moved) {
    TrackerState& tracker = tracking.tracker;
    if (moved.camera_x == tracker.camera_x && moved.camera_y == tracker.camera_y) return;
    tracker.camera_x = moved.camera_x;
    tracker.camera_y = moved.camera_y;
    tracker.camera_col = (moved.camera_x - tracking.screen.fine_x()) / 8;  // toward zero
    tracker.camera_row = (moved.camera_y - tracking.screen.fine_y()) / 8;
}

void accept_scroll(Tracking& tracking) {
    tracking.tracker.last_hscroll = tracking.screen.hscroll();
    tracking.tracker.last_vscroll = tracking.screen.vscroll();
    tracking.tracker.following = true;
}

/// Deals with the states in which the name table cannot be matched. False when it can.
bool follow_without_matching(Tracking& tracking, int frames) {
    TrackerState& tracker = tracking.tracker;
    if (tracking.mode == ram::Mode::LevelStart) {
        tracker.frames_settled = 0;
        return true;
    }
    tracker.frames_settled = std::min(tracker.frames_settled + frames, kLongSettled);
    if (tracking.mode == ram::Mode::LevelWon && !tracker.tracking) return true;

    const bool entering_room =
        tracking.state == ram::entering(ram::Mode::Room) && (tracking.machine.ram_at(ram::kRoomFlags) & 1);
    if (tracker.tracking && (covers_level(tracking.mode) || entering_room)) {
        if (const auto camera = scrolled_camera(tracking, kFastestScroll)) scroll_camera(tracking, *camera);
        accept_scroll(tracking);
        return true;
    }
    if (tracking.screen.display_on()) return false;
    tracker.following = tracker.tracking;
    return true;
}

/// These replace the level with a screen of their own. Their scroll is 0, which may well be the level's too.
bool leaves_level(ram::Mode mode) {
    using enum ram::Mode;
    return mode == LevelWon || mode == Shop || mode == Room || mode == Paused;
}

/// A screen that stopped matching without scrolling is still where it was.
void hold_or_lose(Tracking& tracking) {
    TrackerState& tracker = tracking.tracker;
    const bool still =
        tracking.screen.hscroll() == tracker.last_hscroll && tracking.screen.vscroll() == tracker.last_vscroll;
    tracker.following = tracker.tracking = tracker.tracking && still && !leaves_level(tracking.mode);
}

void count_snap(Tracking& tracking, int old_x, int old_y) {
    TrackerState& tracker = tracking.tracker;
    const std::optional<Prediction>& said = tracking.prediction;
    if (!said || (tracker.camera_x == said->camera_x && tracker.camera_y == said->camera_y)) return;
    ++tracker.snaps;
    if (!kSnapDebug.present()) return;
    base::trace("snap: frame %u level %d state %02x: camera %d,%d -> %d,%d, the scroll says %d,%d (score %.3f)\n",
                tracker.frame, tracking.level, tracking.state, old_x, old_y, tracker.camera_x, tracker.camera_y,
                said->camera_x, said->camera_y, tracker.score);
}

void accept_match(Tracking& tracking) {
    tracking.tracker.tracking = true;
    set_camera(tracking, tracking.match.place);
    accept_scroll(tracking);
}

void track(TrackerState& tracker, const tss::Machine& machine) {
    Tracking tracking{tracker, machine};
    const FrameStep step = advance_frame(tracker, machine.vdp.frame_number);
    note_pending_blocks(tracking, step.delta);
    tracker.following = false;
    if (!load_level(tracking) || follow_without_matching(tracking, step.delta)) return;

    tracking.screen.read_grid();
    const bool between_levels = tracker.frames_settled < kSettlingFrames || tracking.mode == ram::Mode::LevelWon;
    if (tracking.screen.near_uniform() && between_levels) {
        tracker.tracking = false;
        return;
    }

    const u64 old_serial = tracking.map().serial;
    const int old_x = tracker.camera_x, old_y = tracker.camera_y;
    tracking.was_tracking = tracker.tracking;
    predict(tracking, step.steps);
    locate(tracking);
    tracker.score = tracking.match.score;
    if (tracking.matched()) {
        grow_downward(tracking);
        accept_match(tracking);
        lay_open_water(tracking);
    } else {
        hold_or_lose(tracking);
    }
    if (tracking.map().serial == old_serial) count_snap(tracking, old_x, old_y);

    // Without a camera for this picture, nothing on screen can be placed in the map.
    if (!tracker.following) return;
    lay_dive(tracking);
    keep_map_in_step(tracking);
}

}  // namespace

void WideTracker::update(const tss::Machine& machine) {
    if (kRewindWingsOld.present()) return track(*this, machine);

    if (!history) history = std::make_shared<TrackerHistory>();
    const u32 number = machine.vdp.frame_number;
    if (has_frame && is_before(number, frame)) {
        const int given_across = dive_across;
        if (!history->restore(number, *this)) static_cast<TrackerState&>(*this) = {};
        dive_across = given_across;
    }
    track(*this, machine);
    history->remember(number, *this);
}

}  // namespace render
