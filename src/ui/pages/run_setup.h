#pragma once

#include <optional>

#include "ui/menu_sounds.h"
#include "ui/surface.h"

namespace ui {

enum class RunSetupInput { Up, Down, Left, Right, Choose, Start, Back };

inline constexpr int kSeedDigits = 6;
inline constexpr u32 kSeedCount = 1'000'000;

/// The page on which a randomizer run's seed, length and lives are chosen.
struct RunSetup {
    enum Row { kSeed, kNewSeed, kStages, kLives, kStart, kBack, kRowCount };

    /// What an input leaves for the application to do.
    struct Outcome {
        enum class Action { None, NewSeed, Start, Close };

        std::optional<MenuSound> sound;
        Action action = Action::None;
    };

    bool open = false;
    u32 seed = 0;
    int stages = 12;  ///< shown as stored until it is first changed
    int lives = 3;
    bool interludes = false;  ///< passed on unchanged; the page does not show it
    int row = kStart;
    bool editing = false;          ///< the seed, digit by digit
    int cursor = kSeedDigits - 1;  ///< the digit being edited, from the left
    int frames = 0;                ///< draws so far

    Outcome input(RunSetupInput code);

    /// Moves along the usual lengths of a run, without wrapping.
    void step_stages(int step);

    /// Wraps the digit under the cursor without touching its neighbours.
    void step_digit(int step);

    /// Shifts a digit in from the right and selects the seed's row. Ignored while editing.
    void type_digit(int digit);

    /// Backspace: drops the seed's last digit. False when the key means "back" instead.
    bool erase_digit();

    /// What Enter means: start on START or while editing, else choose.
    RunSetupInput enter_code() const;

    /// Draws the page at the largest scale whose height fits, which it returns.
    float draw(const Surface& surface);

    void draw_page(const Surface& surface, float scale) const;
};

}  // namespace ui
