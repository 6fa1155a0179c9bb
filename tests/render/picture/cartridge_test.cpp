// Whole pictures of the test cartridge.
#include <gtest/gtest.h>

#include "base/switch.h"
#include "render/builder.h"
#include "render/picture_stream.h"
#include "support/allocations.h"
#include "support/player.h"
#include "support/sample_art.h"

namespace test {
namespace {

using namespace render;

/// Runs one frame of a player who pushes on, jumps, punches and now and then looks at his items.
void play_on(tss::Machine& machine, int frame) {
    const bool leftward = machine.ram_at(ram::kLevel) == 13;
    const int buttons = (frame % 50 < 30 ? tss::pad::kButton1 : 0) | (frame % 16 < 2 ? tss::pad::kButton2 : 0);
    machine.quiet = false;
    machine.pause = frame == 200 || frame == 230;
    hold(machine, static_cast<u8>((leftward ? tss::pad::kLeft : tss::pad::kRight) | buttons));
}

/// The console's picture differs from the canvas only under sprites, in the hidden column and in the box's face.
testing::AssertionResult shows_the_consoles_background(const Frame& frame, const tss::Vdp& vdp) {
    std::vector<bool> covered(vdp.picture.size());
    const tss::VdpRegisters& regs = vdp.lines[0].regs;
    const u8* table = &vdp.frame_vram[regs.sprite_table()];
    for (int sprite = 0; sprite < tss::kSpriteCount && table[sprite] != tss::kSpriteListEnd; ++sprite) {
        for (int at = 0; at < 8 * regs.sprite_height(); ++at) {
            const int x = table[tss::kSpritePairsOffset + 2 * sprite] + at % 8 - (regs.sprites_shifted() ? 8 : 0);
            const int y = tss::sprite_top(table[sprite]) + at / 8;
            if (x >= 0 && x < kGameWidth && y >= 0 && y < kGameHeight) covered[y * kGameWidth + x] = true;
        }
    }
    for (int y = 0; y < kGameHeight; ++y) {
        for (int x = 8; x < kGameWidth; ++x) {
            const u32 rgb = frame.canvas[game_index(x, y)] & kRgbMask;
            if (covered[y * kGameWidth + x] || rgb == 0xFF55FF || (rgb | kOpaque) == vdp.picture[y * kGameWidth + x])
                continue;
            return testing::AssertionFailure() << "frame " << frame.number << " at " << x << ", " << y;
        }
    }
    return testing::AssertionSuccess();
}

#ifdef VASKORLO_SANITIZED
constexpr int kPlayedLevels[]{1, 16};
#else
constexpr int kPlayedLevels[]{1, 2, 3, 5, 6, 8, 11, 13, 16, 17};
#endif

TEST(Cartridge, PlainPictureIsTheConsolesOwnWideOrNarrow) {
    for (const int level : kPlayedLevels) {
        const auto machine = playing_level(level);
        PictureStream stream;
        BuildJob job;
        for (int frame = 0; frame < 400; ++frame) {
            play_on(*machine, frame);
            job.inputs.widescreen = frame < 300;
            if (frame % 3 != 0 || machine->ram_at(ram::kGameState) != ram::running(ram::Mode::Play)) continue;
            ASSERT_TRUE(shows_the_consoles_background(stream.run_job(*machine, job), machine->vdp))
                << "level " << level;
        }
    }
}

TEST(Cartridge, TheRowCacheChangesNoPicturePlainOrWithArt) {
    for (const int level : kPlayedLevels) {
        const auto machine = playing_level(level);
        const ArtPack art = sample_art(*machine);
        PictureStream cached, direct;
        BuildJob job;
        for (int frame = 0; frame < 320; ++frame) {
            play_on(*machine, frame);
            if (frame % 8 != 0) continue;
            job.inputs.art = frame < 80 ? nullptr : &art;
            const Frame& fast = cached.run_job(*machine, job);
            const base::SwitchOverride no_cache{"VO_NO_PUT_CACHE"};
            ASSERT_TRUE(direct.run_job(*machine, job).canvas == fast.canvas)
                << "level " << level << ", frame " << frame;
        }
    }
}

TEST(Cartridge, ScreensThatReplaceALevelAtItsStartDoNotShowItBesideThem) {
    for (const ram::Mode mode : {ram::Mode::Shop, ram::Mode::Room, ram::Mode::Paused}) {
        const auto machine = playing_level(17);
        PictureStream stream;
        for (int frame = 0; frame < 100; ++frame) {
            if (frame == 10) machine->ram_at(ram::kGameState) = ram::entering(mode);
            hold(*machine, 0);
            stream.run_job(*machine, {});
        }
        ASSERT_TRUE(stream.current()->display_on);
        EXPECT_EQ(stream.current()->map, nullptr) << static_cast<int>(mode);
    }
}

#ifndef VASKORLO_SANITIZED
TEST(Cartridge, AWarmBuildAllocatesNothing) {
    for (const bool with_art : {false, true}) {
        const auto machine = playing_level(2);
        const ArtPack art = sample_art(*machine);
        PictureStream stream;
        BuildJob job;
        job.inputs.art = with_art ? &art : nullptr;
        // The history stops growing once it is full and each entry has been used.
        constexpr int kWarm = kHistoryFrames + 200;
        std::size_t made = 0;
        for (int frame = 0; frame < kWarm + 100; ++frame) {
            hold(*machine, frame % 20 < 10 ? tss::pad::kRight : tss::pad::kLeft);
            const std::size_t before = support::allocations();
            ASSERT_NE(stream.run_job(*machine, job).map, nullptr);
            if (frame >= kWarm) made += support::allocations() - before;
        }
        EXPECT_EQ(made, 0u);
    }
}
#endif

}  // namespace
}  // namespace test
