/*
 * Checks how long an answer about a pocket, a region of open cells in water, is kept. The tests
 * build a small map with a scene that looks at it, and ask a Pockets about single cells. The first
 * changes cells between questions, so that a kept answer no longer agrees with the map; the second
 * plants a stale record and lets the epoch wrap round to its number.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/switch.h"
#include "render/paint/pockets.h"

namespace render {
namespace {

enum : u16 { kOpen, kWater, kRock };  ///< each tile all of one palette entry, of the same number

/// Five cells square, all water but for what a test puts in.
struct Castle {
    Castle() {
        std::vector<u8> vram(tss::kVramSize);
        std::fill_n(&vram[kWater * kPatternBytes], kPatternBytes, 0x00);
        for (int row = 0; row < 8; ++row) {
            // Plane 0 alone makes index 1 and plane 1 alone index 2, so the byte that is set
            // within a row picks the palette entry.
            vram[kWater * kPatternBytes + row * 4] = 0xFF;
            vram[kRock * kPatternBytes + row * 4 + 1] = 0xFF;
        }
        u32 version = 0;
        decode_tiles(tiles, std::span<const u8, tss::kVramSize>(vram), version);
        for (tss::LineRecord& line : lines) {
            line.cram[kOpen] = kSkyBlue;
            line.cram[kWater] = kWaterBlue;
            line.cram[kRock] = 0x06;
        }
        // The scene points into this object's own members, so a Castle has to stay where it was
        // built.
        scene.video = {.lines = lines.data(), .tiles = &tiles};
        scene.map_tiles = &tiles;
        scene.map = {.cells = cells.data(), .width = 5, .height = 5};
        scene.following = scene.gk_gap = true;
        records.begin_picture(scene.map);
    }

    std::vector<u16> cells = std::vector<u16>(25, kWater);
    std::array<tss::LineRecord, kGameHeight> lines{};
    TileSet tiles;
    Scene scene;
    DepthCells records;
    u16& at(int column, int row) { return cells[row * 5 + column]; }
};

TEST(Pockets, ARegionsAnswerIsKeptForTheBuildInItsRecordsOrElseByItsCells) {
    const struct { bool records, earlier; } forms[]{{true, false}, {false, false}, {true, true}, {false, true}};
    for (const auto& form : forms) {
        SCOPED_TRACE(testing::Message() << (form.records ? "records" : "no records")
                                        << (form.earlier ? ", earlier" : ""));
        std::optional<base::SwitchOverride> earlier;
        if (form.earlier) earlier.emplace("VO_CASTLE_PERF_OLD");
        Castle castle;
        const TileClass classes{castle.scene, castle.tiles};
        Pockets pockets{castle.scene, classes, form.records ? &castle.records : nullptr};

        castle.at(2, 2) = castle.at(3, 2) = kOpen;
        EXPECT_TRUE(pockets.pocket_cached(2, 2)) << "two open cells in the water";
        castle.at(4, 2) = kRock;  // a fill would now meet the rock; the answer of the first stands for the build
        EXPECT_TRUE(pockets.pocket_cached(3, 2));

        EXPECT_FALSE(pockets.pocket_cached(1, 1)) << "water is no pocket";
        castle.at(1, 1) = kOpen;
        // The cell was refused as water and is open now. Only with neither records nor the earlier
        // form is it judged afresh, which gives true.
        EXPECT_EQ(pockets.pocket_cached(1, 1), !form.records && !form.earlier)
            << "a start's refusal is kept in its record, and without one only by the earlier form";
    }
}

TEST(Pockets, WhenTheEpochComesRoundAgainNoAnswerFromBeforeIsServed) {
    Castle castle;
    const TileClass classes{castle.scene, castle.tiles};
    castle.records.depth_cells[0] = {.pocket_epoch = 1, .pocket = true};  // left from 2^32 pictures ago
    // One step on from -1 is 0, yet the epoch expected is 1, the number on the stale record. That
    // record would answer true for cell (0, 0) if it still counted.
    castle.records.pocket_epoch = -1;
    castle.records.begin_picture(castle.scene.map);
    EXPECT_EQ(castle.records.pocket_epoch, 1);
    EXPECT_EQ(castle.records.depth_cells.size(), 25u);
    Pockets pockets{castle.scene, classes, &castle.records};
    EXPECT_FALSE(pockets.pocket_cached(0, 0)) << "water is no pocket";
}

}  // namespace
}  // namespace render
