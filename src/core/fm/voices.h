#pragma once

#include <span>

#include "core/fm/ym2413.h"

namespace fm {

struct OperatorSettings {
    u8 multiple = 1;  ///< Of the channel's frequency; 0 is a half.
    u8 attack = 0, decay = 0;
    u8 sustain_level = 0;  ///< In steps of 3 dB.
    u8 release = 0;
    bool holds = true;  ///< Stays at the sustain level while the key is down; otherwise fades on at the release rate.
    bool tremolo = false, vibrato = false;
    bool rate_scaling = false;  ///< High notes have much faster envelopes.
    u8 level_scaling = 0;       ///< High notes are softer: by 0, 1.5, 3 or 6 dB an octave.
    bool half_wave = false;
};

struct VoiceSettings {
    OperatorSettings modulator, carrier;
    u8 modulator_level = 0;  ///< Attenuation in steps of 0.75 dB.
    u8 feedback = 0;
};

/// `user_registers` are the eight that define the user voice.
VoiceSettings voice_settings(Voice voice, std::span<const u8, 8> user_registers);

}  // namespace fm
