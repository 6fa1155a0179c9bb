/*
 * Retries a seeded castle until one passes its checks, then fills the empty rooms and writes it;
 * each try lays a path, its rooms and the finishing steps into a fresh `current`, and 60 failures
 * end in an error before the writing.
 */
#include "randomizer/castle/castle.h"

#include "randomizer/castle/parts.h"

namespace stagegen {
namespace {

constexpr int kTries = 60;
constexpr u64 kSaltStep = u64{1} << 44;
constexpr u64 kCastleSeedMark = 0xCA571E;

/// One try: a path, its rooms and the checks. False when the try is to be thrown away.
bool try_castle(Castle& castle) {
    if (!lay_castle_path(castle)) return false;
    lay_castle_rooms(castle);
    finish_castle_rooms(castle);
    return check_castle(castle);
}

}  // namespace

bool build_castle(Bytes& rom, u32 seed, int stage, StageInfo* info, std::string& error, int level) {
    CastleSource source;
    const CastleSwitches switches = castle_switches();
    if (!read_castle(rom, level, switches, source, error)) return false;

    Castle castle{.rom = rom,
                  .seed = seed,
                  .stage = stage,
                  .level = level,
                  .source = source,
                  .switches = switches,
                  .rng = {widened(stage) ^ u64{seed} << 20 ^ kCastleSeedMark}};
    for (int number = 0;; ++number) {
        castle.current = CastleTry{.number = number};
        if (try_castle(castle)) break;
        if (number + 1 == kTries) {
            error = "no castle came together";
            return false;
        }
        // `rng` is not seeded again between tries; it runs on, while generators seeded from the
        // salt get a new value through this step.
        castle.spike_salt += kSaltStep;
    }
    fill_empty_rooms(castle);
    return write_castle(castle, rom, info, error);
}

}  // namespace stagegen
