#pragma once

#include <vector>

#include "game/snapshot.h"

namespace game {

/// What the players held during one frame.
struct FrameInput {
    u8 pad1 = 0, pad2 = 0;
    bool pause = false;
};

/// The game before each of its last frames. Entries hold no picture: a step back runs one frame again to get it.
class Rewind {
public:
    /// Frames that can be undone: 24 seconds, as far as the frame builder remembers.
    static constexpr int kDepth = 1440;

    struct Entry {
        Snapshot before;
        FrameInput input;
    };

    /// A new newest entry for the caller to fill. It takes the oldest one's place when the ring is full.
    Entry& push();

    /// Drops the newest entry and gives the one before. Null, dropping nothing, when there is no such entry.
    const Entry* step_back();

    void clear() { count_ = 0; }

private:
    static constexpr int kCapacity = kDepth + 1;
    static_assert(kCapacity * sizeof(Entry) <= 48'000'000);

    std::vector<Entry> ring_;
    int newest_ = -1;
    int count_ = 0;
};

}  // namespace game
