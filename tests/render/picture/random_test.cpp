// Random levels, palettes and art: the cases that nobody thinks of.
#include <gtest/gtest.h>

#include <random>

#include "base/switch.h"
#include "render/picture/stage.h"
#include "render/tile_keys.h"

namespace test {
namespace {

using namespace render;

/// A level made of the colours and the tile numbers that have rules of their own, and a walk through it.
class RandomStage : public Stage {
public:
    // Two stages of one seed draw the same numbers in the same order, so they are built alike and
    // stay alike while both take the same steps. A draw added or moved changes what is picked
    // after it.
    explicit RandomStage(unsigned seed) : Stage{seed % 4 == 0 ? 32 : 96, 72}, random_(seed) {
        set_level(pick({1, 3, 5, 9, 16, 16, 16, 17}));
        builder->tracker.castle = below(3) == 0;
        for (int entry = 7; entry < 32; ++entry) set_colour(entry, colour());
        for (int tile = kFirstDrawn; tile < kFirstDrawn + kDrawn; ++tile) draw_tile(tile);
        // Later fills lie over earlier ones: sky or night first, then water or night from row 10
        // down to row 71, then the patches.
        fill(0, 0, map->width, 72, pick({kSky, kNight}));
        fill(0, 10, map->width, 62, pick({kWater, kWater, kNight}));
        for (int patch = 0; patch < 150; ++patch) draw_patch();
        // The block stays inside the 96 by 72 map, as 64 + 32 = 96 and 48 + 24 = 72. A map 32 wide
        // has no room for the places at 32 and 64.
        if (map->width > 32) fill(below(3) * 32, below(3) * 24, 32, 24, kUnknownCell);
        if (seed % 5 != 0) draw_art(seed % 7 == 0 ? 2 : 1);
        x_ = map->width > 32 ? below(500) : 0;
    }

    // Makes at most one random change, takes a step and paints. Draws of 7, 8 and 9 match no case,
    // so about three pictures in ten keep the level, colours and view width as they were.
    const Frame& wander() {
        if (map->width > 32) x_ = std::clamp(x_ + below(9) - 4, 0, 512);
        y_ = std::clamp(y_ + below(12) - 3, 0, 300);
        switch (below(10)) {
            case 0: set_colour(below(32), colour()); break;
            case 1: draw_tile(kFirstDrawn + below(kDrawn)); break;
            case 2: draw_patch(); break;
            case 3: set_state(pick({0x8A, 0x8A, 0x8A, 0x0A, 0x87, 0x89, 0x85, 0x88})); break;
            case 4: machine->vdp.lines[below(192)].cram[below(16)] = colour(); break;
            case 5: set_view_width(inputs, 256 + below(433)); break;
        }
        following = below(12) != 0;
        look_at(x_, y_);
        return next(below(4));
    }

private:
    static constexpr int kFirstDrawn = 66, kDrawn = 14;

    int below(int limit) { return static_cast<int>(random_() % static_cast<unsigned>(limit)); }
    template <class T>
    T pick(std::initializer_list<T> choices) {
        // A choice listed twice comes up twice as often: level 16 is picked three times in eight.
        // The list must not be empty, since below(0) would divide by zero.
        return choices.begin()[below(static_cast<int>(choices.size()))];
    }
    u8 colour() { return pick<u8>({0x30, 0x38, 0x38, 0x20, 0x3C, 0x3D, 0x3F, 0x08, 0x0B, 0x00, 0x06}); }

    void draw_tile(int tile) {
        const int first = pick({0, 1, 1, 4}), second = below(16);
        set_tile(tile, [&](int, int) { return below(2) ? first : second; });
    }

    void draw_patch() {
        const int tile = below(3) ? kFirstDrawn + below(kDrawn) : below(7);
        const int bits = below(16) << 9 | (below(3) == 0 ? kGround : 0);
        // The corner leaves room for the largest patch: 28 + 4 = 32 on the narrow map and 67 + 5 =
        // 72 downwards. Half the patches keep at most the kGround bit.
        fill(below(map->width - 3), below(68), 1 + below(4), 1 + below(5),
             static_cast<u16>(tile | (below(2) ? bits : bits & kGround)));
    }

    void draw_art(int scale) {
        use_art(scale);
        // The list is built before pick draws from it, so a pixel uses up two random numbers
        // whichever choice wins.
        const auto pixel = [&](int) { return pick<u32>({0, kArtBackdrop, kOpaque | static_cast<u32>(random_())}); };
        for (int tile = kFirstDrawn; tile < kFirstDrawn + 5; ++tile) redraw(tile, pixel, 1 + below(3));
        ArtPack::Material& material =
            pack.materials.emplace_back(ArtPack::Material{13, 7, 8, below(2) == 0, below(3) - 1});
        for (int at = 0; at < 13 * 7; ++at) material.pixels.push_back(pixel(at));
        // The key comes from the pattern's present bytes, so the tiles must be drawn before the
        // art.
        pack.tiles[key_any(&machine->vdp.frame_vram[(kFirstDrawn + 9) * 32])] = {ArtPack::Kind::Material};
        for (int count = 0; count < 6; ++count) {
            const u8 id = colour();
            const u8 variant = below(2) ? machine->ram_at(ram::kLevel) : 0;
            add_backdrop(id, variant, count << 20).flag = below(4) == 0;
        }
    }

    std::mt19937 random_;
    int x_ = 0, y_ = 0;
};

#ifdef VASKORLO_SANITIZED
// Fourteen seeds still reach the narrow map (4), no art (5) and art at scale 2 (7), but a narrow
// map with scale 2 needs seed 28.
constexpr unsigned kSeeds = 14;
#else
constexpr unsigned kSeeds = 35;
#endif

TEST(RandomLevels, TheRowCacheChangesNoPicture) {
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        RandomStage cached{seed}, direct{seed};
        for (int picture = 0; picture < 16; ++picture) {
            const Frame& fast = cached.wander();
            // Made after the cached picture and gone at the end of the loop body, so it is alive
            // for the direct stage's step alone.
            const base::SwitchOverride no_cache{"VO_NO_PUT_CACHE"};
            ASSERT_TRUE(direct.wander().canvas == fast.canvas) << "seed " << seed << ", picture " << picture;
        }
    }
}

TEST(RandomLevels, TheSlowPathsOfTheSwitchesPaintTheSame) {
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        RandomStage usual{seed}, old{seed};
        for (int picture = 0; picture < 2; ++picture) {
            const Frame& fast = usual.wander();
            // All four are in force together, so a difference does not tell which of them caused
            // it.
            const base::SwitchOverride castle{"VO_CASTLE_PERF_OLD"}, descent{"VO_DESCENT_PERF_OLD"},
                wings{"VO_WING_OPEN_OLD"}, sky{"VO_WHIR_PERF_OLD"};
            ASSERT_TRUE(old.wander().canvas == fast.canvas) << "seed " << seed << ", picture " << picture;
        }
    }
}

TEST(RandomMachines, BuildInBoundsFromAnyMemoryAndACutImage) {
    std::mt19937 random{7};
    const auto scramble = [&](auto& bytes) { std::ranges::generate(bytes, [&] { return static_cast<u8>(random()); }); };
    const auto frames = std::make_unique<std::array<Frame, 2>>();
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        RandomStage stage{seed};
        tss::Machine& machine = *stage.machine;
        machine.rom.resize(seed % 3 == 0 ? 0 : random() % 0x20000);
        scramble(machine.rom);
        stage.inputs.widescreen = seed % 6 != 0;
        stage.inputs.run_stage = static_cast<int>(seed % 2) - 1;
        // The cast comes before the subtraction because seed is unsigned: seed 7 gives -1, where
        // 0u - 1 would wrap.
        stage.inputs.title_cursor = static_cast<int>(seed % 7) - 1;
        for (int picture = 0; picture < 12; ++picture) {
            const u8 level = machine.ram_at(ram::kLevel);
            scramble(machine.ram);
            // The scramble overwrites the level too, so it is put back to the one the stage was
            // built with.
            machine.ram_at(ram::kLevel) = level;
            // Picture 3 gets 0x0A or 3, each with or without the top bit.
            machine.ram_at(ram::kGameState) = static_cast<u8>((random() & 0x80) | (random() % 2 ? 10 : picture));
            if (picture % 3 == 2) scramble(machine.vdp.frame_vram);
            for (tss::LineRecord& line : machine.vdp.lines) {
                scramble(line.regs);
                line.regs[1] |= picture % 4 ? 0x40 : 0;
                line.vscroll = static_cast<u8>(random());
            }
            // The subtraction wraps in 32 bits, so a draw of 5 adds 0xFFFFFFF1, which is fifteen
            // frames back.
            machine.vdp.frame_number += static_cast<u32>(random() % 40) - 20;
            if (picture < 6) {
                // Also as if the tracker had been fooled, at a place that may lie outside the map.
                stage.builder->tracker.camera_x = static_cast<int>(random() % 1000) - 100;
                stage.builder->tracker.camera_y = static_cast<int>(random() % 700) - 100;
                ASSERT_TRUE(stage.next().valid);
            } else {
                Frame& out = (*frames)[picture % 2];
                // The two frames take turns: picture 6 has no predecessor, picture 7 goes into the
                // second frame with the first as its predecessor. Output and predecessor are never
                // the same frame.
                build(*stage.builder, machine, stage.inputs, picture > 6 ? &(*frames)[1 - picture % 2] : nullptr, out);
                ASSERT_EQ(out.map, nullptr);
            }
        }
    }
}

}  // namespace
}  // namespace test
