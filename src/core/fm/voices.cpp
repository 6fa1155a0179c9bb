/*
 * Gives the settings of both operators for a voice number. Built-in voices come from a constant
 * table, whose rows pass through small helpers for the less common settings. The user voice is
 * decoded from its registers at each call and nothing is cached, so a register write shows at the
 * next lookup.
 */
#include "core/fm/voices.h"

namespace fm {
namespace {

// Values for `holds`, the sixth member of an operator's list. The members after it keep their
// defaults unless a helper sets them.
constexpr bool kHold = true, kFade = false;

// Works on a copy and returns it, so it can wrap a brace list inside the constant table.
constexpr OperatorSettings with_vibrato(OperatorSettings settings) {
    settings.vibrato = true;
    return settings;
}

constexpr OperatorSettings with_tremolo(OperatorSettings settings) {
    settings.tremolo = true;
    return settings;
}

// Rate scaling adds the whole pitch to the envelope's rate instead of a quarter: 9 rather than 2
// for octave 4 with a number of 256 or more.
constexpr OperatorSettings plucked(OperatorSettings settings) {
    settings.rate_scaling = true;
    settings.level_scaling = 1;
    return settings;
}

/// Our own voicing of the chip's fifteen instruments.
/// An operator is {multiple, attack, decay, sustain level, release, hold or fade}.
constexpr std::array<VoiceSettings, 15> kBuiltIn{{
    {with_vibrato({1, 11, 2, 1, 2, kHold}), with_vibrato({1, 8, 3, 1, 7, kHold}), 27, 6},  // violin
    {plucked({3, 15, 5, 3, 3, kFade}), {1, 15, 4, 2, 3, kFade}, 24, 4},                    // guitar
    {plucked({1, 15, 3, 2, 2, kFade}), {1, 14, 4, 2, 3, kFade}, 20, 3},                    // piano
    {{1, 9, 6, 2, 2, kHold}, with_vibrato({1, 9, 2, 1, 8, kHold}), 32, 5},                 // flute
    {{2, 12, 3, 1, 2, kHold}, {1, 10, 2, 0, 8, kHold}, 26, 4},                             // clarinet
    {{1, 12, 2, 1, 2, kHold}, with_vibrato({2, 10, 2, 1, 8, kHold}), 23, 3},               // oboe
    {{1, 10, 4, 1, 3, kHold}, with_vibrato({1, 12, 3, 1, 8, kHold}), 22, 6},               // trumpet
    {{4, 15, 0, 0, 1, kHold}, with_tremolo({1, 14, 0, 0, 9, kHold}), 34, 2},               // organ
    {{1, 8, 3, 1, 3, kHold}, {1, 9, 2, 0, 7, kHold}, 29, 4},                               // horn
    {with_vibrato({2, 15, 4, 2, 1, kHold}), {1, 15, 3, 1, 7, kHold}, 16, 5},               // synthesizer
    {plucked({5, 15, 2, 1, 2, kFade}), {1, 15, 5, 2, 4, kFade}, 14, 4},                    // harpsichord
    {plucked({7, 15, 7, 5, 3, kFade}), with_tremolo({1, 15, 3, 2, 3, kFade}), 30, 0},      // vibraphone
    {{1, 15, 6, 2, 2, kHold}, {1, 15, 3, 1, 8, kHold}, 13, 4},                             // synth bass
    {plucked({1, 14, 6, 4, 3, kFade}), {1, 14, 4, 2, 4, kFade}, 17, 2},                    // acoustic bass
    {{3, 15, 3, 1, 1, kHold}, with_vibrato({1, 15, 2, 3, 6, kHold}), 12, 5},               // electric guitar
}};

/// `which` is 0 for the modulator and 1 for the carrier, whose registers alternate.
OperatorSettings decode_operator(std::span<const u8, 8> regs, int which) {
    // The modulator takes bytes 0, 2, 4 and 6, the carrier 1, 3, 5 and 7. A mode byte of 61 hex
    // gives multiple 1, vibrato and a held sustain.
    const u8 mode = regs[which], rates = regs[4 + which], tail = regs[6 + which];
    // Byte 3 is read for both operators, as it holds both half-wave bits: 08 hex for the modulator
    // and 10 hex for the carrier. Its top two bits are the carrier's level scaling.
    return {.multiple = static_cast<u8>(mode & 0x0F),
            .attack = static_cast<u8>(rates >> 4),
            .decay = static_cast<u8>(rates & 0x0F),
            .sustain_level = static_cast<u8>(tail >> 4),
            .release = static_cast<u8>(tail & 0x0F),
            .holds = (mode & 0x20) != 0,
            .tremolo = (mode & 0x80) != 0,
            .vibrato = (mode & 0x40) != 0,
            .rate_scaling = (mode & 0x10) != 0,
            .level_scaling = static_cast<u8>(regs[2 + which] >> 6),
            .half_wave = (regs[3] & 0x08 << which) != 0};
}

}  // namespace

VoiceSettings voice_settings(Voice voice, std::span<const u8, 8> user_registers) {
    // Voices 1 to 15 take rows 0 to 14. The number must fit in four bits, as it does when
    // `run_channel` takes it from the upper half of a register.
    if (voice != Voice::User) return kBuiltIn[static_cast<std::size_t>(voice) - 1];
    // What is left of bytes 2 and 3 belongs to the voice as a whole: six bits of modulator level
    // and three of feedback.
    return {decode_operator(user_registers, 0), decode_operator(user_registers, 1),
            static_cast<u8>(user_registers[2] & 0x3F), static_cast<u8>(user_registers[3] & 0x07)};
}

}  // namespace fm
