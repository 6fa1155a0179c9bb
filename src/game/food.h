// The food that ends each level: the ROM's own rice ball, or a hamburger. A file can replace either.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/machine.h"

namespace game {

enum FoodChoice : int { kRiceBall, kHamburger };

inline constexpr int kFoodTiles = 3;  ///< top, bottom left, bottom right
using FoodOffsets = std::array<int, kFoodTiles>;
inline constexpr FoodOffsets kUsualFoodOffsets{4, 2, 10};

/// A food in the console's own colours, which suits any ROM's palette.
struct FoodDrawing {
    static constexpr u8 kClear = 0xFF;

    FoodOffsets x = kUsualFoodOffsets;
    std::array<u8, kFoodTiles * 64> pixels{};  ///< tile by tile, in rows

    bool operator==(const FoodDrawing&) const = default;
};

/// A food as the game can show it.
struct Food {
    FoodOffsets x = kUsualFoodOffsets;
    std::array<u8, kFoodTiles * 32> tiles{};  ///< planar
};

struct Foods {
    Food original;  ///< as the image has it
    std::array<Food, 2> by_choice;
    int choice = kRiceBall;

    const Food& chosen() const { return by_choice[choice]; }
    bool swapped() const { return chosen().tiles != original.tiles; }
};

const FoodDrawing& hamburger_drawing();

Bytes food_file(const FoodDrawing& drawing);
std::optional<FoodDrawing> parse_food_file(ByteSpan file, std::string& error);

/// Starts afresh with an untouched image. The choice stays.
void install_foods(Foods& foods, ByteSpan image);

/// Takes the foods whose files are in `folder`, and writes the hamburger's when it is missing. A damaged file is
/// logged and left as it is.
void load_food_files(Foods& foods, ByteSpan image, const std::string& folder);

/// Puts the chosen food into the working image, and over every other food in video memory.
void apply_food(const Foods& foods, tss::Machine& machine);

}  // namespace game
