// The switches that several of the arena's files ask.
#pragma once

#include "base/switch.h"

namespace game {

inline const base::Switch kPuffOld{"VO_ARENA_PUFF_OLD"};
inline const base::Switch kBikeOld{"VO_ARENA_BIKE_OLD"};
inline const base::Switch kOldPush{"VO_ARENA_OLD_PUSH"};
/// The frame step's turn limit asks afresh at every turn; the turn filter, which the look-ahead runs on every frame it
/// flies, asks once.
inline const base::Switch kOldTurnLimit{"VO_ARENA_OLD_TURNS", base::Switch::each_time};
inline const base::Switch kOldTurnFilter{"VO_ARENA_OLD_TURNS"};
inline const base::Switch kWobbleOld{"VO_ARENA_WOBBLE_OLD"};
inline const base::Switch kFaceOld{"VO_ARENA_FACE_OLD"};
inline const base::Switch kShootOld{"VO_SHOOT_OLD"};
inline const base::Switch kGuardOff{"VO_GUARD_OFF"};
inline const base::Switch kNavOld{"VO_NAV_OLD"};
inline const base::Switch kFistOld{"VO_FIST_OLD"};
inline const base::Switch kNoCountdown{"VO_NO_COUNTDOWN", base::Switch::each_time};
inline const base::Switch kNoCountSound{"VO_NO_COUNT_SOUND"};
inline const base::Switch kGoSongNow{"VO_GO_SONG_NOW"};
/// The sound queue asks once; the round's end and the shower's stop ask again each time.
inline const base::Switch kQueueSoundTrace{"VO_SOUND_TRACE"};
inline const base::Switch kSoundTrace{"VO_SOUND_TRACE", base::Switch::each_time};

/// For a switch whose number is the frame at which it stops applying. Without a number above 0 it never stops.
inline bool applies_at(const base::Switch& limit, int frame) {
    return limit.present() && (limit.number() <= 0 || frame < limit.number());
}

// The older variants of some rules, each asked once and kept.
inline bool arena_puff_old() { return kPuffOld.present(); }
inline bool arena_bike_old() { return kBikeOld.present(); }
inline bool shoot_old() { return kShootOld.present(); }
inline bool guard_off() { return kGuardOff.present(); }
inline bool arena_wobble_old() { return kWobbleOld.present(); }
inline bool arena_face_old() { return kWobbleOld.present() || kFaceOld.present(); }
inline bool arena_old_push(int frame) { return applies_at(kOldPush, frame); }
/// Unlike the other frame limits, the turn limit takes the older rule only from a number.
inline bool arena_old_turn_limit(int frame) { return kOldTurnLimit.has_number() && applies_at(kOldTurnLimit, frame); }
inline bool arena_old_turn_filter(int frame) { return applies_at(kOldTurnFilter, frame); }

}  // namespace game
