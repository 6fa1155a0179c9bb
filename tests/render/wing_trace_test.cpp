// The file that follows the objects beside the game's screen, picture by picture.
#include "render/entities/wing_trace.h"

#include <gtest/gtest.h>

#include "base/file.h"
#include "render/frame.h"
#include "support/files.h"

namespace {

using namespace render;

TEST(WingTrace, WritesAPictureLineAndALineForEachObjectWithTheBoxOfItsSprites) {
    const test::TempFolder folder;
    const std::string path = folder.path("wings.txt");
    // Declared after `folder`, so it is destroyed first, while the folder that its path points
    // into still exists.
    const base::SwitchOverride trace{"VO_WING_TRACE", path};

    const auto frame = std::make_unique<Frame>();
    frame->number = 1234;
    frame->cam_x = 300;
    frame->cam_y = -8;
    frame->level_left = -216;
    frame->level_right = 400;
    frame->sprite_clip_x = 0;
    // A `trace_index` of n means record n - 1, and 0 means none. The first three sprites span x -7
    // to 276 and y 10 to 56, right and bottom edges exclusive. The one at -8 ends before column 0;
    // counting it would stretch the box to y 98.
    frame->sprites = {
        {.x = 260, .y = 40, .tall = true, .trace_index = 1},
        {.x = 268, .y = 48, .trace_index = 1},
        {.x = -7, .y = 10, .trace_index = 1},    // its last column is the clip's first
        {.x = -8, .y = 90, .trace_index = 1},    // wholly left of the clip
        {.x = 100, .y = 100, .trace_index = 0},  // the game's own, in no record
        {.x = -30, .y = 10, .trace_index = 2},   // the second object's only sprite is clipped
    };
    const std::vector<WingRecord> records{
        {.id = 7, .kind = 'F', .type = 0x54, .place = {560.25f, 48}, .alpha = 0.5f, .anchor_x = 260.4f},
        {.id = 9, .kind = 'G', .type = 0x3A, .place = {-12, 33.333f}, .alpha = 1, .anchor_x = -30},
    };
    write_wing_trace(*frame, 0x0A, 42, records);
    // The sprites still carry their indices, but with no records only the picture line is written,
    // after the earlier lines rather than over them.
    frame->number = 1235;
    write_wing_trace(*frame, 0x0A, 42, {});

    EXPECT_EQ(test::read_text(path),
              "F 1234 10 42 300 -8 -216 400\n"
              "O 7 F 54 560.25 48.00 0.500 260 -7 10 276 56 3\n"
              "O 9 G 3a -12.00 33.33 1.000 -30 0\n"
              "F 1235 10 42 300 -8 -216 400\n");
}

TEST(WingTrace, AFileThatCannotBeMadeIsToldOfAndLeftAlone) {
    const test::TempFolder folder;
    const std::string path = folder.path("no such folder/wings.txt");
    const base::SwitchOverride trace{"VO_WING_TRACE", path};
    const auto frame = std::make_unique<Frame>();
    write_wing_trace(*frame, 0, 0, {});
    // The second call covers the state after a failed opening: it too must return without making
    // the file.
    write_wing_trace(*frame, 0, 0, {});
    EXPECT_FALSE(base::file_exists(path));
}

}  // namespace
