// Recognising the game without knowing any of its bytes: by whether an image's code falls into the game's blocks.
#pragma once

#include <array>
#include <optional>

#include "core/sound_driver.h"
#include "recomp/symbols.h"

namespace recomp {

/// The shape of a hooked block of the game. Handlers rely on what such a block does, so these must fit exactly.
struct HookedBlock {
    u16 address;
    int length;  ///< The most, for a block that ends with a plain jump; that may be relative too.
    Exit exit;
    std::optional<u16> target = std::nullopt;  ///< Of its jump, branch, call or restart, where it matters.
};

inline constexpr auto kHookedBlocks = std::to_array<HookedBlock>({
    {tss::kSoundRoutine, 3, Exit::Call, 0x98AE},
    {0x7F3F, 12, Exit::ReturnIf},
    {0x7EF6, 7, Exit::Restart, 0x0010},
    {0x6F86, 3, Exit::ReturnIf},
    {0x6F44, 4, Exit::JumpRegister},
    {0x66B7, 3, Exit::None},
    {0x66B2, 5, Exit::None},
    {0x5E08, 2, Exit::RelativeIf, 0x5E0E},
    {0x5DEB, 2, Exit::RelativeIf, 0x5DF0},
    {0x5BB0, 2, Exit::Break},
    {0x5A87, 8, Exit::Jump, 0x278A},
    {0x410B, 1, Exit::Return},
    {0x40FD, 3, Exit::ReturnIf},
    {0x3C7D, 11, Exit::ReturnIf},
    {0x27ED, 7, Exit::JumpIf, 0x278A},
    {0x278D, 67, Exit::Return},
    {0x0A94, 3, Exit::Call, 0x2694},
});

struct Score {
    std::size_t tested = 0;
    std::vector<u16> misfits;

    double share() const { return 1 - static_cast<double>(misfits.size()) / static_cast<double>(tested); }
};

struct Fingerprint {
    Score structure;  ///< Blocks that are whole, and lead only to entries.
    Score exits;      ///< Blocks that end as the game's do, of those for which that is known.
    Score hooks;

    bool accepted() const;
    /// The scores and the first misfits, in one line.
    std::string describe() const;
};

Fingerprint take_fingerprint(ByteSpan image);

/// Whether a normalised image is the game. Logs the scores; a refusal leaves its reason in `error`.
bool is_the_game(ByteSpan image, std::string& error);

}  // namespace recomp
