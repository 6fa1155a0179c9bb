// Small images that the build translates for the tests.
#pragma once

#include <string>

#include "base/types.h"

namespace tss {
struct Translation;
namespace generated {
namespace opcodes {
extern const Translation kTranslation;
}
namespace shapes {
extern const Translation kTranslation;
}
namespace synthetic {
extern const Translation kTranslation;
}
}  // namespace generated
}  // namespace tss

namespace fixture {

struct Fixture {
    Bytes image;
    std::string symbols;
};

/// Every opcode but HALT, a few to a block, all below 0x4000.
Fixture opcodes();

/// One piece of code for each way in which blocks and routines behave. Routines return to `kIdle`.
Fixture shapes();

enum Shape : u16 {
    kIdle = 0x0000,
    kPlainReturn = 0x0200,
    kBankThenCall = 0x0100,
    kBankThenLoad = 0x0110,
    kLoneEi = 0x0120,
    kCopy = 0x0130,
    kRunsOn = 0x0300,
    kReturnsIfClear = 0x0310,
    kRestartsOntoRow = 0x0320,
    kJumpsThroughHl = 0x0330,
    kCallsIf = 0x0338,
    kSharedTail = 0x0340,
    kJumpsToTail = 0x0348,
    kLoopsThenTail = 0x0350,
    kDropsItsReturn = 0x0360,
    kThreeDeep = 0x0370,
    kPortCopy = 0x0390,
    kChangesEverything = 0x03A0,
    kDelay = 0x03C0,
    kCallsEi = 0x03D0,
    kEnablesInterrupts = 0x03D8,
    kCallsHalt = 0x03E0,
    kJumpsIntoSlot2 = 0x03F0,
    kJumpsToHalt = 0x03F8,
    kHoldsASite = 0x7F3E,
    kSwitchesItselfOut = 0x8100,
    kCallsASwitch = 0x8180,
};

inline constexpr u16 kCounter = 0xC200;  ///< A byte of RAM that the shapes write.
inline constexpr u8 kOtherBank = 3;      ///< Filled with NOPs.

}  // namespace fixture
