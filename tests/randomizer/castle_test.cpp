// The castle generator, on the test cartridge's two castles.
#include <gtest/gtest.h>

#include "base/switch.h"
#include "fixtures.h"
#include "randomizer/castle/castle.h"
#include "randomizer/schedule.h"

using namespace stagegen;

namespace {

TEST(Castle, Explore) {
    for (u32 seed = 1; seed <= 6; ++seed) {
        for (const int level : {kCastleSlot, kFinaleSlot}) {
            Bytes rom = test::working_image();
            StageInfo info;
            std::string error;
            const bool ok = build_castle(rom, seed, 5, &info, error, level);
            std::printf("seed %u level %d: %d %s %s\n", seed, level, ok, error.c_str(), info.description.c_str());
        }
    }
}

}  // namespace
