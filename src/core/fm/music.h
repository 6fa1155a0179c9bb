#pragma once

#include "core/fm/ym2413.h"
#include "core/sound_driver.h"

namespace fm {

/// Plays the game's songs on the FM unit in place of the PSG, by watching the sound driver's channel records.
/// Effects and drums stay on the PSG. A voice is silent while the game holds its PSG channel silent, as it does over a
/// load, when the driver stands still and its records still tell of the notes it was playing. Switch it on and off, at
/// any time, through `Machine::sound_extra`.
class Music : public tss::SoundExtra {
public:
    unsigned follow(const tss::Machine& machine) override;
    void mix(std::span<s16> samples) override;

    /// Cuts off whatever still sounds: for a reset or a loaded state.
    void reset() { *this = {}; }

private:
    using Records = std::array<u8, tss::sound_channel::kCount * tss::sound_channel::kSize>;

    Ym2413 chip_;
    Records records_{};
    std::array<u8, tss::kPsgChannels> psg_attenuations_{};  ///< The chip's, as the records were last followed.
    unsigned replaced_channels_ = 0;
    std::array<int, 4> history_{};  ///< The chip's last samples, oldest first.
    u32 position_ = 0;              ///< Between the middle two of them.
};

}  // namespace fm
