/*
 * Checks the cache of painted tile rows that a Builder keeps, by building pictures through a test
 * Stage and reading the cache afterwards. A test sets up map, tiles, palette or registers, calls
 * next() once or more, and looks at the entries, the store of shared rows or the generation
 * counter. That counter tells current entries from stale ones, so the tests that walk the cache
 * compare settings_gen with put_generation first. One test paints the same scene with and without
 * the cache and compares the canvases.
 */
#include <gtest/gtest.h>

#include "base/switch.h"
#include "core/rom_map.h"
#include "render/level_records.h"
#include "render/picture/stage.h"

namespace test {
namespace {

using namespace render;

TEST(RowCache, TheViewSizesTheEntriesAndOnlyNewSettingsOrSizesMoveTheGeneration) {
    Stage stage;
    const Builder& cache = *stage.builder;
    {
        const base::SwitchOverride off{"VO_NO_PUT_CACHE"};
        stage.next();
        EXPECT_FALSE(stage.builder->put_entries.size());
        EXPECT_EQ(cache.put_generation, 0);
    }
    // 86 cells give 2^7 slots for each half; 32 give 2^6.
    const struct {
        // The second view repeats the first, so the generation must stay at 1; the third has
        // another size and moves it to 2. Both halves count in size_log: 688 / 8 = 86 cells need 2
        // × 128 = 2^8 slots, and 32 cells get 2 × 64 = 2^7.
        int left, right, size_log, generation;
    } views[]{{-216, 472, 8, 1}, {-216, 472, 8, 1}, {0, 256, 7, 2}};
    for (const auto& view : views) {
        stage.inputs.view_left = view.left;
        stage.inputs.view_right = view.right;
        stage.next();
        EXPECT_EQ(cache.put_size_log, view.size_log);
        EXPECT_EQ(cache.put_entries.size(), std::size_t{256} << view.size_log);
        EXPECT_EQ(cache.put_generation, view.generation);
    }
    const TileRow* entries = cache.put_entries.data();
    stage.set_colour(kSky, 0x34);
    stage.next();
    EXPECT_EQ(cache.put_generation, 3) << "another background colour";
    EXPECT_EQ(cache.put_entries.data(), entries) << "the entries are kept, and told apart by their generation";

    stage.use_art(2);
    stage.next();
    EXPECT_EQ(cache.put_generation, 3) << "no cache at scale 2";
    // Six pictures so far: one under the switch, three views, one new colour and one at scale 2.
    // Pictures that bypass the cache are therefore counted too.
    EXPECT_EQ(cache.put_pictures, 6);
}

/// Two stages that see the same, one painting through the cache and one without it.
struct CachedAndDirect {
    Stage cached, direct;

    template <class Change>
    void both(Change change) {
        change(cached);
        change(direct);
    }
    void expect_same(const char* what) {
        // This picture must be built before the override below exists. In the other order both
        // stages would bypass the cache, and the comparison would prove nothing about it.
        const Frame& fast = cached.next();
        const base::SwitchOverride off{"VO_NO_PUT_CACHE"};
        EXPECT_TRUE(direct.next().canvas == fast.canvas) << what;
    }
};

TEST(RowCache, APauseTakesTheBagsShadowAwayFromCachedRowsToo) {
    constexpr int kBagTile = 40;
    CachedAndDirect stages;
    stages.both([](Stage& stage) {
        stage.use_art();
        // The level's block table: block 10 is the bag, drawn with four tiles from kBagTile on.
        constexpr u16 kTable = rom::kPagedWindow, kBag = rom::kPagedWindow + 0x100;
        const auto offset = [](u16 address) { return kBlockBank * rom::kBankSize + (address & rom::kBankMask); };
        stage.machine->ram_at(ram::kBlockTable) = kTable & 0xFF;
        stage.machine->ram_at(ram::kBlockTable + 1) = kTable >> 8;
        // Block 10 has its address at bytes 20 and 21 of the table, low byte first. The block is
        // four words of the same kind: tiles 40 to 43 with 0x40 on top give 0x4028 to 0x402B.
        stage.machine->rom[offset(kTable + 20)] = kBag & 0xFF;
        stage.machine->rom[offset(kTable + 21)] = kBag >> 8;
        for (int corner = 0; corner < 4; ++corner) {
            stage.machine->rom[offset(kBag + 2 * corner)] = static_cast<u8>(kBagTile + corner);
            stage.machine->rom[offset(kBag + 2 * corner + 1)] = 0x40;
        }
        stage.set_tile(kBagTile, [](int column, int row) { return (column + row) % 3 ? kSand : kSky; });
        stage.fill(20, 10, 2, 2, kBagTile | 0x4000);
        stage.look_at(300, 0);
        // The close-up's palette, which a pack redraws: the pause keeps the art.
        std::ranges::copy(stage.machine->vdp.lines[0].cram, &stage.machine->rom[0x2674]);
    });
    // The picture in play comes first because it fills the cache with rows that carry the shadow's
    // flags. Only then can the paused picture show whether such rows are wrongly reused.
    stages.expect_same("in play");
    EXPECT_EQ(stages.cached.level_word(164, 81) & (kCastsShadow | kNoShadow), kCastsShadow | kNoShadow);
    stages.both([](Stage& stage) { stage.set_state(ram::running(ram::Mode::Paused)); });
    stages.expect_same("paused");
}

TEST(RowCache, RowsOffTheGridGoToTheSharedStoreToo) {
    Stage stage;
    stage.fill(0, 20, 128, 4, kRock);
    stage.look_at(3, 0);
    // The console's scroll is a pixel short of the camera's, so the screen's tiles lie off the level's 8-pixel grid.
    for (tss::LineRecord& line : stage.machine->vdp.lines) line.regs[8] = static_cast<u8>(-2);
    stage.next();
    const Builder& cache = *stage.builder;
    // Only rows of the current generation were written for this picture's settings; of those, the
    // ones without kRowFromMap are the off-grid rows that the test is after.
    const auto stored = std::ranges::count_if(cache.put_rows, [&](const StoreRow& row) {
        return row.settings_gen == cache.put_generation && !(row.key[2] & kRowFromMap);
    });
    EXPECT_GT(stored, 0) << "a tile row of one frame is the same wherever it lies";
}

TEST(RowCache, TheSharedStoreIsMadeZeroedAndIndexedByTheFnvHashOfItsKeysBytes) {
    Stage stage;
    stage.next();
    const Builder& cache = *stage.builder;
    ASSERT_EQ(cache.put_rows.size(), std::size_t{PutCache::kStoreRows});
    for (const StoreRow& row : cache.put_rows) {
        if (row.settings_gen == cache.put_generation) continue;  // written by this picture
        ASSERT_EQ(row.settings_gen, 0);
        ASSERT_EQ(row.material_entry, 0);
    }
    // 32-bit FNV-1a over the words' bytes, low byte first, folded as (h ^ h >> 15) & 4095.
    EXPECT_EQ(store_index({}), 801);
    // Ten different words make the result depend on word order and byte order, so a change in
    // either shows here even if the pictures still come out right.
    EXPECT_EQ(store_index({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 583);
}

TEST(RowCache, AKeyTellsTheMajorColoursBegunAndTheSideOfTheWaterLineWithoutArtToo) {
    Stage stage;
    stage.next();
    const Builder& cache = *stage.builder;
    int made = 0, above = 0, sky_begun = 0;
    for (const TileRow& entry : cache.put_entries) {
        if (entry.key.settings_gen != cache.put_generation || !entry.known) continue;
        ++made;
        above += (entry.key.place & (kRowUnderWater | kRowOverWater)) == kRowOverWater;
        sky_begun += entry.key.tile == kSky && entry.key.y >= 0 && entry.key.masks == 1;
    }
    // Without this check the next one would also pass on a cache with no current entries, where
    // both counts are 0.
    EXPECT_GT(made, 0);
    EXPECT_EQ(above, made) << "without a water line every row lies above it";
    EXPECT_GT(sky_begun, 0) << "the sky is the screen's major colour from its top line down";
}

TEST(RowCache, TheCastlesDepthKeyFollowsThePicturesOwnPatternsOfSolidTilesWhileATextBoxKeepsTheMaps) {
    Stage castle;
    castle.set_level(16);
    castle.use_art();
    castle.add_backdrop(kWaterBlue, 0);
    castle.fill(0, 8, 128, 16, kWater);
    castle.add_floor();  // solid rock
    castle.run(2);
    castle.set_state(ram::running(ram::Mode::TextBox));
    // These pictures let the change to the text box settle, so that the baseline below is stable.
    // The picture after it confirms that, and the later step of exactly 1 can then come only from
    // the redrawn rock.
    castle.run(2);
    const s32 before = castle.builder->depth_generation;
    castle.next();
    EXPECT_EQ(castle.builder->depth_generation, before) << "nothing has changed";
    // One pixel of the rock in another colour that is neither water nor background: no tile class changes.
    castle.set_tile(kRock, [](int column, int row) { return column == 0 && row == 0 ? kGrass : kRock; });
    castle.next();
    EXPECT_EQ(castle.builder->depth_generation, before + 1) << "the rock's pattern in the picture has a new version";
}

TEST(RowCache, AnEarlierRowComesBackOnlyWhereThePaletteAloneHasChanged) {
    Stage stage;
    for (const u16 tile : {kRock, kSand, kRock}) {
        stage.fill(40, 0, 1, 1, tile);
        stage.next();
    }
    const Builder& cache = *stage.builder;
    // Cell 40 starts at pixel 40 × 8 = 320. Its entry has seen rock, sand and rock again. Had the
    // third picture fetched the first rock row back, no rock would be left among the old rows.
    const TileRow& entry = cache.put_entries[cache.index_of(cache.slot_of(true, 320), 0)];
    EXPECT_EQ(entry.key.tile, kRock);
    const auto kept = [&](u16 tile) {
        return std::ranges::count(entry.old, tile, [](auto& old) { return old.key.tile; });
    };
    EXPECT_EQ(kept(kSand), 1) << "the row it took the place of";
    EXPECT_EQ(kept(kRock), 1) << "the rock's first row stays behind: the tile changed, not the palette";
}

TEST(RowCache, TilesThatHoldWaterStayOutOfTheSharedStoreWhileTheCastleLooksForHolesInIt) {
    Stage castle;
    castle.set_level(16);
    castle.use_art();
    castle.add_backdrop(kWaterBlue, 0);
    castle.fill(0, 8, 128, 16, kWater | kGround);
    castle.next();
    const Builder& cache = *castle.builder;
    const auto stored = std::ranges::count_if(cache.put_rows, [&](const StoreRow& row) {
        return row.settings_gen == cache.put_generation && row.key[0] == (kWater | kGround);
    });
    EXPECT_EQ(stored, 0) << "not even solid ones, which no hole can be";
}

}  // namespace
}  // namespace test
