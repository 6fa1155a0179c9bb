// Whole pictures of the test cartridge.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/switch.h"
#include "render/builder.h"
#include "render/picture_stream.h"
#include "render/title/pictures.h"
#include "support/player.h"
#include "support/sample_art.h"

#ifndef VASKORLO_SANITIZED
namespace {
std::size_t allocations = 0;
}

[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    return std::malloc(size);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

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

TEST(Cartridge, TheTitlesFramesHoldTheirOwnPictureWithArt) {
    const auto machine = power_on();
    machine->quiet = false;  // for the console's own picture
    // The box under the edition's caption is a plain tile, which a pack may leave see-through.
    const ArtPack art = sample_art(*machine);
    PictureStream stream;
    BuildJob job;
    job.inputs.art = &art;
    int pale_in_frames = 0;  // before the game has drawn them
    for (int frame = 0; frame < 250; ++frame) {
        hold(*machine, 0);
        const Frame& picture = stream.run_job(*machine, job);
        if (frame > 1 && picture.display_on &&
            machine->vdp.picture[9 * kGameWidth + 9] == (console_rgb(0x2F) | kOpaque))
            pale_in_frames += is_open(picture.canvas[game_index(9, 9)]) ? 1 : -1000;
    }
    EXPECT_GT(pale_in_frames, 0) << "an empty frame shows the backdrop as the screen around it does";
    ASSERT_EQ(machine->ram_at(ram::kGameState) & 0x0E, 0) << "on the title";
    const Frame& frame = *stream.current();
    for (const TitleRect& rect : kTitleRects) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                const u32 console = machine->vdp.picture[y * kGameWidth + x] & kRgbMask;
                if (console == console_rgb(kPaleYellow)) continue;
                ASSERT_FALSE(is_open(frame.canvas[game_index(x, y)])) << x << ", " << y;
                const bool under_caption = y >= 128 && y < 134;
                if (console == console_rgb(kNightBlue) && !under_caption) {
                    EXPECT_EQ(frame.canvas[game_index(x, y)] & kRgbMask, art.colour(kNightBlue)) << x << ", " << y;
                }
            }
        }
    }
    EXPECT_EQ(frame.canvas[game_index(127 + 1, 128)] & kRgbMask, 0xFFFFFFu) << "the top of the caption's A";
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
            const std::size_t before = allocations;
            ASSERT_NE(stream.run_job(*machine, job).map, nullptr);
            if (frame >= kWarm) made += allocations - before;
        }
        EXPECT_EQ(made, 0u);
    }
}
#endif

}  // namespace
}  // namespace test
