// A food file. One that is taken must write back to the same drawing.
#include "fuzz/seeds.h"
#include "game/food.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked([] { return std::vector<Bytes>{game::food_file(game::hamburger_drawing())}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    std::string error;
    const std::optional<game::FoodDrawing> drawing = game::parse_food_file(ByteSpan(data, size), error);
    if (!drawing) return 0;
    const std::optional<game::FoodDrawing> again = game::parse_food_file(game::food_file(*drawing), error);
    if (!again || *again != *drawing) __builtin_trap();
    return 0;
}
