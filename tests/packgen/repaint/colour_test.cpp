/*
 * Pins the colour model by tables of known values: the levels and RGB value of a console colour,
 * the luma, and the two ways of moving a colour, toward another one or along the shading ramp.
 * Levels run from 0 to 7 in each channel.
 */
#include "packgen/colour.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using packgen::Levels;

TEST(ColourModel, OnlyTheBrightPureGreensAndBluesAreTinted) {
    // Two bits a channel, red lowest, stand for the levels 0, 2, 5 and 7. So 0x0D, red 1 and green
    // 3, is plainly (2, 7, 0), while 0x0C, green alone, gets some red and blue: (2, 7, 1).
    struct Case {
        int colour;
        Levels levels;
        u32 rgb;
    };
    for (const auto& [colour, levels, rgb] : {
             Case{0x00, {0, 0, 0}, 0x000000},
             Case{0x15, {2, 2, 2}, 0x575757},
             Case{0x2A, {5, 5, 5}, 0xACACAC},
             Case{0x3F, {7, 7, 7}, 0xFFFFFF},
             Case{0x0C, {2, 7, 1}, 0x57FF34},
             Case{0x08, {1, 5, 0}, 0x34AC00},
             Case{0x30, {0, 2, 7}, 0x0057FF},
             Case{0x34, {0, 2, 7}, 0x0057FF},
             Case{0x20, {0, 1, 5}, 0x0034AC},
             Case{0x04, {0, 2, 0}, 0x005700},
             Case{0x10, {0, 0, 2}, 0x000057},
             Case{0x0D, {2, 7, 0}, 0x57FF00},
         }) {
        EXPECT_EQ(packgen::colour_levels(colour), levels) << colour;
        EXPECT_EQ(packgen::colour_rgb(colour), rgb) << colour;
    }
    // For a grey the luma equals its channel byte: level 2 is 0x57, which is 87.
    EXPECT_EQ(packgen::luma({7, 7, 7}), 255);
    EXPECT_EQ(packgen::luma({2, 2, 2}), 87);
}

TEST(ColourModel, StepsTowardAColourAndAlongTheShadingRamp) {
    EXPECT_EQ(packgen::step_toward({2, 2, 2}, {3, 3, 3}), (Levels{3, 3, 3})) << "no channel is more than 1 away";
    EXPECT_EQ(packgen::step_toward({2, 2, 2}, {3, 7, 2}), (Levels{2, 4, 2}));
    // The values fit a third of the way, rounded: 7 / 3 adds 2 to red, -4 / 3 and -3 / 3 take 1
    // from green and blue.
    EXPECT_EQ(packgen::step_toward({0, 7, 3}, {7, 3, 0}), (Levels{2, 6, 2}));

    // Upward, a channel at 7 stays there and (7, 7, 0) does not move at all. Downward, channels
    // stop at 0, and a colour does not fall to black: (1, 0, 0) stays as it is.
    struct Case {
        Levels from;
        int steps;
        Levels to;
    };
    for (const auto& [from, steps, to] : {
             Case{{3, 1, 4}, 0, {3, 1, 4}},
             Case{{7, 7, 7}, 5, {7, 7, 7}},
             Case{{0, 0, 0}, 2, {2, 2, 2}},
             Case{{0, 5, 0}, 1, {0, 6, 0}},
             Case{{7, 5, 5}, 1, {7, 6, 5}},
             Case{{7, 3, 3}, 1, {7, 4, 3}},
             Case{{0, 7, 0}, 1, {1, 7, 0}},
             Case{{3, 7, 3}, 1, {4, 7, 3}},
             Case{{2, 4, 7}, 2, {2, 6, 7}},
             Case{{7, 7, 0}, 1, {7, 7, 0}},
             Case{{0, 0, 0}, -3, {0, 0, 0}},
             Case{{1, 0, 0}, -1, {1, 0, 0}},
             Case{{3, 1, 0}, -2, {1, 0, 0}},
             Case{{5, 2, 7}, -1, {4, 1, 6}},
         }) {
        EXPECT_EQ(packgen::shade(from, steps), to)
            << from.r << from.g << from.b << " by " << steps << " gives " << to.r << to.g << to.b;
    }
}

}  // namespace
}  // namespace test
