#include "ui/menu_sounds.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/machine.h"
#include "core/ram_map.h"
#include "core/sound_driver.h"

namespace ui {
namespace {

constexpr std::array<u8, 4> kEffects{0x8A, 0xA8, 0xAE, 0x98};  // by MenuSound
constexpr std::size_t kSmallestImage = 0xC000;                 // reaches to the end of the sound driver's bank
constexpr int kRecordedFrames = 60;

/// One call, as the game makes it each frame: the routine goes on from the registers that its last call left.
bool run_driver(tss::Machine& machine) {
    constexpr u16 kStack = 0xDEFE;
    constexpr u16 kReturnAddress = 0xFFF0;
    return tss::run_sound_routine(machine, kStack, kReturnAddress);
}

std::vector<s16> record(tss::Machine& machine, u8 effect) {
    machine.slots[2] = tss::kSoundBank;
    machine.ram_control = 0;
    machine.map_pages();  // the copy is the current machine until the live one maps its pages again
    machine.psg.reset();
    machine.ram_at(ram::kSoundRequest) = 0;  // silences whatever the game was playing
    if (!run_driver(machine)) return {};

    machine.ram_at(ram::kSoundRequest) = effect;
    std::vector<s16> samples;
    for (int frame = 0; frame < kRecordedFrames; ++frame) {
        if (!run_driver(machine)) return {};
        machine.psg.run(tss::kCyclesPerFrame, samples);
    }
    trim_recording(samples);
    return samples;
}

}  // namespace

MenuSounds capture_menu_sounds(tss::Machine& live) {
    MenuSounds sounds;
    if (live.rom.size() < kSmallestImage) return sounds;
    const auto copy = std::make_unique<tss::Machine>();
    for (std::size_t i = 0; i < kEffects.size(); ++i) {
        *copy = live;
        sounds.samples[i] = record(*copy, kEffects[i]);
    }
    live.map_pages();
    return sounds;
}

std::span<const s16> menu_sound(const MenuSounds& sounds, MenuSound sound) {
    const auto index = static_cast<std::size_t>(sound);
    return index < sounds.samples.size() ? sounds.samples[index] : std::span<const s16>{};
}

void trim_recording(std::vector<s16>& samples) {
    constexpr int kAudibleStep = 200;
    constexpr std::size_t kTailPairs = 480;
    constexpr std::size_t kFadePairs = 240;

    std::size_t last_step = 0;
    for (std::size_t pair = 1; pair < samples.size() / 2; ++pair)
        if (std::abs(samples[2 * pair] - samples[2 * pair - 2]) > kAudibleStep) last_step = pair;
    const std::size_t pairs = std::min(last_step + kTailPairs, samples.size() / 2);
    samples.resize(2 * pairs);

    const int fade = static_cast<int>(std::min(kFadePairs, pairs));
    for (int value = 0; value < 2 * fade; ++value) {
        s16& sample = samples[samples.size() - 1 - value];
        sample = static_cast<s16>(sample * (value / 2) / fade);
    }
}

}  // namespace ui
