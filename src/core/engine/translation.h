// What the translator makes of an image. All translated code lies in its home bank, where the Z80 address of an
// instruction is also its offset in the image.
#pragma once

#include <span>

#include "core/engine/context.h"
#include "core/memory_map.h"

namespace tss {

/// Runs one block whole, from PC at its start, on the registers of the machine that `memory_map` serves, and leaves
/// PC where execution goes on.
using BlockFunction = void (*)(Z80State* z);

struct BlockEntry {
    u32 rom_offset;  ///< Where the block lies in the image. Equal to `address`: every block lies in its home bank.
    u32 address;
    BlockFunction function;  ///< Null where the image was not translated.
};

/// Runs one routine, from PC at its entry, until control leaves its code. See `EngineContext`.
using RoutineFunction = void (*)(EngineContext* context);

struct RoutineEntry {
    const char* name;
    u32 rom_offset;  ///< Where the routine lies in the image. Equal to `address`, as for blocks.
    u16 address;
    u16 reserved = 0;
    RoutineFunction function;  ///< Null where the routine cannot be translated as a whole.
};

struct Translation {
    const char* sha1;                        ///< Of the image.
    std::span<const BlockEntry> blocks;      ///< Sorted by address.
    std::span<const RoutineEntry> routines;  ///< Sorted by address.
};

}  // namespace tss
