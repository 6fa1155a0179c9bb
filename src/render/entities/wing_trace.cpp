/*
 * Turns one picture and its records into lines of text and appends them to the file that
 * VO_WING_TRACE names. The text is complete before append takes the lock, so the lines of pictures
 * built on different threads do not mix. Each record's line ends with the box of the sprites that
 * carry its index.
 */
#include "render/entities/wing_trace.h"

#include <climits>
#include <mutex>

#include "base/file.h"
#include "base/log.h"

namespace render {
namespace {

/// The box around the record's sprites that are drawn, and their count.
std::string describe_sprites(const Frame& frame, std::size_t trace_index) {
    // The limits start reversed so that the first sprite sets all four.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, count = 0;
    for (const Sprite& sprite : frame.sprites) {
        // A sprite that ends at or left of the clip column is not counted.
        if (sprite.trace_index != trace_index || sprite.x + Sprite::kWidth <= frame.sprite_clip_x) continue;
        left = std::min<int>(left, sprite.x);
        top = std::min<int>(top, sprite.y);
        right = std::max(right, sprite.x + Sprite::kWidth);
        bottom = std::max(bottom, sprite.y + sprite.height());
        ++count;
    }
    return count == 0 ? "0" : base::format("%d %d %d %d %d", left, top, right, bottom, count);
}

/// Builders on several threads share the file.
void append(const std::string& lines) {
    static std::mutex mutex;
    static std::optional<std::string> path;
    static base::File file;
    const std::scoped_lock lock{mutex};
    // The file is opened only when the path changes, so a failure is not tried again for every
    // picture.
    if (path != kWingTracePath.text()) {
        path = kWingTracePath.text();
        file = base::open_file(*path, "wb");
        if (!file) base::trace("VO_WING_TRACE: can't write %s\n", path->c_str());
    }
    if (!file) return;
    std::fputs(lines.c_str(), file.get());
    std::fflush(file.get());
}

}  // namespace

void write_wing_trace(const Frame& frame, u8 game_state, u64 entity_serial, std::span<const WingRecord> records) {
    std::string lines = base::format("F %u %u %llu %d %d %d %d\n", frame.number, game_state,
                                     static_cast<unsigned long long>(entity_serial), frame.cam_x, frame.cam_y,
                                     frame.level_left, frame.level_right);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const WingRecord& record = records[i];
        // Indices on sprites start at 1, because 0 marks a sprite without a record.
        lines +=
            base::format("O %u %c %02x %.2f %.2f %.3f %.0f %s\n", record.id, record.kind, record.type, record.place.x,
                         record.place.y, record.alpha, record.anchor_x, describe_sprites(frame, i + 1).c_str());
    }
    append(lines);
}

}  // namespace render
