/*
 * Turns food drawings into the console's tile bytes and puts the chosen ones into a machine. A
 * drawing comes from the rows below or from a file; make_food matches its colours to the image's
 * sprite palette and packs them into bit planes. install_foods has to run first, on an image that
 * still holds its own food tiles: load_food_files then replaces single choices, and apply_food
 * searches video memory for the original as well as for the other choice.
 */
#include "game/food.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "base/file.h"
#include "base/fnv.h"
#include "base/log.h"
#include "core/rom_map.h"

namespace game {
namespace {

// The length is given because the mark ends in a zero byte, where a plain C string would stop
// after seven.
constexpr std::string_view kMagic{"VOFOOD2\0", 8};
// Indexed by the food choice, so the order must follow kRiceBall and kHamburger.
constexpr std::array kFileNames{"food_riceball.bin", "food_hamburger.bin"};
constexpr std::size_t kLargestFile = 4096;
constexpr int kLargestOffset = 16;
constexpr int kColours = 64;
constexpr int kTileBytes = 32;

// The top tile stands two pixels in from the two below it.
constexpr std::array<std::string_view, 16> kHamburgerRows{
    "................",  //
    "................",  //
    "................",  //
    "................",  //
    "....####........",  //
    "...#bbsb#.......",  //
    "..#bsbbbb#......",  //
    "..#bbbbsb#......",  //
    ".#bbbbbbbb#.....",  //
    "gggggggggggg....",  //
    ".grrgrrrgrr.....",  //
    "#mmmssssmmm#....",  //
    "#mmmmssmmmm#....",  //
    ".##########.....",  //
    ".#bbbbbbbb#.....",  //
    "..########......",
};

u8 colour_of_letter(char letter) {
    switch (letter) {
        case '#': return 0x00;  // outline
        case 'b': return 0x0B;  // bun
        case 's': return 0x0F;  // sesame and cheese
        case 'g': return 0x0C;  // lettuce
        case 'r': return 0x03;  // tomato
        case 'm': return 0x06;  // meat
        default: return FoodDrawing::kClear;
    }
}

/// The sprite palette's entry that is most like `colour`. Entry 0 is the clear one.
int nearest_entry(ByteSpan image, u8 colour) {
    // The sum of the squared channel differences, 0 to 27. 0x0B and 0x0F differ by one in green
    // alone, which gives 1.
    const auto distance = [&](int entry) {
        const u8 other = base::byte_at(image, rom::kHeroPalette + 16 + entry);
        int sum = 0;
        for (const int shift : {0, 2, 4}) {
            const int difference = (colour >> shift & 3) - (other >> shift & 3);
            sum += difference * difference;
        }
        return sum;
    };
    // Starting at 1 keeps ink from turning clear, and the strict comparison below leaves a tie to
    // the lower entry.
    int best = 1;
    for (int entry = 2; entry < 16; ++entry) {
        if (distance(entry) < distance(best)) best = entry;
    }
    return best;
}

Food make_food(const FoodDrawing& drawing, ByteSpan image) {
    Food food{drawing.x};
    for (std::size_t pixel = 0; pixel < drawing.pixels.size(); ++pixel) {
        if (drawing.pixels[pixel] == FoodDrawing::kClear) continue;
        const int entry = nearest_entry(image, drawing.pixels[pixel]);
        // Each row of eight pixels takes four bytes, one a plane, with the leftmost pixel in bit
        // 7. Pixel 10 with entry 5 sets bit 5 in bytes 4 and 6.
        for (int plane = 0; plane < 4; ++plane)
            food.tiles[pixel / 8 * 4 + plane] |= (entry >> plane & 1) << (7 - pixel % 8);
    }
    return food;
}

void replace_in(tss::Vram& vram, const Food& from, const Food& to) {
    const std::size_t size = from.tiles.size();
    // Compare a row with ink first: it rules out nearly every tile, and a blank food matches none.
    const std::size_t inked = std::ranges::find_if(from.tiles, [](u8 byte) { return byte != 0; }) - from.tiles.begin();
    // A blank food has no inked byte, and the index would lie past its end.
    if (inked == size) return;
    // Steps by one tile but compares the whole food, so it is found only where its tiles lie one
    // after another.
    for (std::size_t at = 0; at + size <= vram.size(); at += kTileBytes) {
        if (vram[at + inked] == from.tiles[inked] && std::memcmp(&vram[at], from.tiles.data(), size) == 0) {
            std::ranges::copy(to.tiles, &vram[at]);
        }
    }
}

}  // namespace

const FoodDrawing& hamburger_drawing() {
    static const FoodDrawing drawing = [] {
        FoodDrawing made;
        for (int pixel = 0; pixel < kFoodTiles * 64; ++pixel) {
            const int tile = pixel / 64;
            // Tile 0 takes rows 0 to 7, the others share rows 8 to 15. Columns count from the
            // second tile's offset: pixel 70 is in tile 1, row 8, column 6.
            const int row = (tile == 0 ? 0 : 8) + pixel / 8 % 8;
            made.pixels[pixel] = colour_of_letter(kHamburgerRows[row][made.x[tile] - made.x[1] + pixel % 8]);
        }
        return made;
    }();
    return drawing;
}

Bytes food_file(const FoodDrawing& drawing) {
    Bytes file;
    base::Writer writer(file);
    // The mark, a byte for each offset, then a byte for each pixel; parse_food_file reads them in
    // this order.
    writer.text(kMagic);
    for (const int x : drawing.x) writer.write<u8>(x);
    writer.bytes(drawing.pixels);
    return file;
}

std::optional<FoodDrawing> parse_food_file(ByteSpan file, std::string& error) {
    base::Reader reader(file);
    FoodDrawing drawing;
    const bool known = reader.expect(kMagic);
    for (int& x : drawing.x) x = reader.read<u8>();
    std::ranges::copy(reader.take(drawing.pixels.size()), drawing.pixels.begin());
    const auto is_colour = [](u8 pixel) { return pixel < kColours || pixel == FoodDrawing::kClear; };

    // The mark is judged before the size, so that a foreign file is named as such whatever its
    // length.
    if (!known) {
        error = "not a food file";
    } else if (!reader.ok() || reader.remaining() != 0) {
        error = "its size is wrong";
    } else if (std::ranges::max(drawing.x) > kLargestOffset || !std::ranges::all_of(drawing.pixels, is_colour)) {
        error = "an offset or a colour is out of range";
    } else {
        return drawing;
    }
    return std::nullopt;
}

void install_foods(Foods& foods, ByteSpan image) {
    // apply_food writes over this place in the machine's ROM, so an image taken from there
    // afterwards would give the wrong original.
    std::ranges::copy(base::slice(image, rom::kFoodTiles, foods.original.tiles.size()), foods.original.tiles.begin());
    foods.by_choice = {foods.original, make_food(hamburger_drawing(), image)};
}

void load_food_files(Foods& foods, ByteSpan image, const std::string& folder) {
    for (const int choice : {kRiceBall, kHamburger}) {
        // Joined without a separator, so `folder` must end in one.
        const std::string path = folder + kFileNames[choice];
        if (!base::file_exists(path)) {
            // The file is written as a pattern to edit. The choice itself already holds this
            // drawing from install_foods.
            if (choice == kHamburger) base::save_atomically(path, food_file(hamburger_drawing()));
            continue;
        }
        Bytes file;
        std::string error;
        base::load_file(path, kLargestFile, file);
        if (const auto drawing = parse_food_file(file, error)) {
            foods.by_choice[choice] = make_food(*drawing, image);
        } else {
            // The choice keeps the food it had, and the rejected file stays on disk untouched.
            base::log("food: %s is not used: %s", path.c_str(), error.c_str());
        }
    }
}

void apply_food(const Foods& foods, tss::Machine& machine) {
    const Food& chosen = foods.chosen();
    // The ROM serves later loads of the tiles; those already in video memory are exchanged below.
    std::ranges::copy(chosen.tiles, machine.rom.begin() + rom::kFoodTiles);
    // 1 - choice gives the other food only because there are two choices, 0 and 1.
    for (const Food* other : {&foods.original, &foods.by_choice[1 - foods.choice]}) {
        if (other->tiles == chosen.tiles) continue;
        replace_in(machine.vdp.vram, *other, chosen);
        replace_in(machine.vdp.frame_vram, *other, chosen);
    }
}

}  // namespace game
