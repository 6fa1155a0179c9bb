#pragma once

#include "base/types.h"

namespace test {

/// 128 KB of meaningless code that fits every block entry, known exit and hook site of the game, so that the game's
/// way through the translator and the fingerprint can be taken without its ROM. Link `test_synthetic`.
const Bytes& synthetic_image();

}  // namespace test
