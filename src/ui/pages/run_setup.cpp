/*
 * Turns input on the run setup page into changed settings and an outcome: a sound and an action
 * for the caller to carry out. `input` hands each code to one of two modes, browsing the rows or
 * editing the seed digit by digit. Starting, closing and drawing a new seed are only reported, not
 * done here.
 */
#include "ui/pages/run_setup.h"

#include <algorithm>
#include <array>

#include "base/numbers.h"

namespace ui {
namespace {

using Outcome = RunSetup::Outcome;
using Action = Outcome::Action;

// Must stay in ascending order, since `step_stages` does a binary search in it.
constexpr std::array kRunLengths{6, 9, 12, 16, 24};
constexpr int kMostLives = 9;

Outcome change_value(RunSetup& page, int step) {
    if (page.row == RunSetup::kStages) {
        page.step_stages(step);
    } else if (page.row == RunSetup::kLives) {
        // Lives stop at 1 and 9 instead of wrapping.
        page.lives = std::clamp(page.lives + step, 1, kMostLives);
    } else {
        // No sound and no action for a row without a value to step.
        return {};
    }
    return {MenuSound::Change};
}

Outcome choose_row(RunSetup& page) {
    switch (page.row) {
        case RunSetup::kSeed: page.editing = true; return {MenuSound::Select};
        case RunSetup::kNewSeed: return {MenuSound::Change, Action::NewSeed};
        case RunSetup::kStart: return {MenuSound::Select, Action::Start};
        case RunSetup::kBack: return {MenuSound::Back, Action::Close};
        // The value rows step forward when chosen.
        default: return change_value(page, +1);
    }
}

Outcome browse(RunSetup& page, RunSetupInput code) {
    switch (code) {
        case RunSetupInput::Up: page.row = base::floor_mod(page.row - 1, RunSetup::kRowCount); break;
        case RunSetupInput::Down: page.row = base::floor_mod(page.row + 1, RunSetup::kRowCount); break;
        case RunSetupInput::Left: return change_value(page, -1);
        case RunSetupInput::Right: return change_value(page, +1);
        case RunSetupInput::Choose: return choose_row(page);
        case RunSetupInput::Start: return {MenuSound::Select, Action::Start};
        case RunSetupInput::Back: return {MenuSound::Back, Action::Close};
    }
    return {};
}

// Each step goes straight into the seed, so Back only ends the editing and does not restore the
// earlier number.
Outcome edit_seed(RunSetup& page, RunSetupInput code) {
    switch (code) {
        case RunSetupInput::Up: page.step_digit(+1); return {MenuSound::Change};
        case RunSetupInput::Down: page.step_digit(-1); return {MenuSound::Change};
        case RunSetupInput::Left: page.cursor = base::floor_mod(page.cursor - 1, kSeedDigits); break;
        case RunSetupInput::Right: page.cursor = base::floor_mod(page.cursor + 1, kSeedDigits); break;
        case RunSetupInput::Choose: page.editing = false; return {MenuSound::Select};
        case RunSetupInput::Start: page.editing = false; return {MenuSound::Select, Action::Start};
        case RunSetupInput::Back: page.editing = false; return {MenuSound::Back};
    }
    return {};
}

}  // namespace

Outcome RunSetup::input(RunSetupInput code) { return editing ? edit_seed(*this, code) : browse(*this, code); }

void RunSetup::step_stages(int step) {
    const auto last = kRunLengths.end() - 1;
    // The search stops at the last entry, so a count above 24 is taken as 24. One between two
    // entries counts as the higher: from 10, a step of -1 gives 9 and +1 gives 16.
    const auto index = std::lower_bound(kRunLengths.begin(), last, stages) - kRunLengths.begin();
    stages = kRunLengths[std::clamp<std::ptrdiff_t>(index + step, 0, last - kRunLengths.begin())];
}

// Cursor 0 is the highest place. A digit wraps without a carry: stepping the 9 of 192 up gives
// 102. The change is then -9 * 10, which the unsigned addition subtracts correctly by wrapping.
void RunSetup::step_digit(int step) {
    int place = 1;
    for (int digit = cursor; digit < kSeedDigits - 1; ++digit) place *= 10;
    const int digit = static_cast<int>(seed) / place % 10;
    seed += static_cast<u32>((base::floor_mod(digit + step, 10) - digit) * place);
}

void RunSetup::type_digit(int digit) {
    if (editing) return;
    // The remainder keeps the seed below `kSeedCount` however many digits are typed.
    seed = (seed * 10 + static_cast<u32>(digit)) % kSeedCount;
    row = kSeed;
}

// True means that the key was used, even when the seed was already 0.
bool RunSetup::erase_digit() {
    if (editing || row != kSeed) return false;
    seed /= 10;
    return true;
}

// While the seed is edited, Enter starts the run at once rather than ending the edit.
RunSetupInput RunSetup::enter_code() const {
    return editing || row == kStart ? RunSetupInput::Start : RunSetupInput::Choose;
}

}  // namespace ui
