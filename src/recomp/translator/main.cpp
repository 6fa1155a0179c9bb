// translate NAME FOLDER PARTS IMAGE [SYMBOLS]
// Writes FOLDER/table.cpp and FOLDER/part1.cpp onwards. Without SYMBOLS, the image must be the game.
// translate --check IMAGE
// Reads the image as a build on it would, and says why it will not do: `play` asks this before it builds the game.
#include <cstdio>
#include <string_view>

#include "base/bytes.h"
#include "base/file.h"
#include "base/rom_file.h"
#include "base/strings.h"
#include "recomp/fingerprint.h"
#include "recomp/translator/translate.h"

namespace {

constexpr std::size_t kLargestText = 64 << 20;

int fail(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s: error: %s\n", path.c_str(), reason.c_str());
    return 1;
}

std::optional<recomp::Symbols> load_symbols(const std::string& path, ByteSpan image, std::string& error) {
    Bytes text;
    if (base::load_file(path, kLargestText, text) != base::LoadResult::Ok) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::optional<recomp::Symbols> symbols = recomp::parse_symbols(base::as_text(text), error);
    if (symbols) recomp::find_entries(image, *symbols);
    return symbols;
}

/// Leaves a file alone that already holds `text`, so that it is not compiled again.
bool update_file(const std::string& path, const std::string& text) {
    Bytes old;
    base::load_file(path, kLargestText, old);
    return base::as_text(old) == text || base::write_file(path, base::as_bytes(text));
}

bool write_sources(const std::string& folder, const recomp::Sources& sources) {
    bool written = base::make_folders(folder) && update_file(folder + "/table.cpp", sources.table);
    for (std::size_t i = 0; written && i < sources.parts.size(); ++i)
        written = update_file(folder + "/part" + std::to_string(i + 1) + ".cpp", sources.parts[i]);
    return written;
}

/// The image as the program takes it in. Empty, with `error` set, when it cannot be read.
Bytes read_image(const std::string& path, std::string& error) {
    Bytes file;
    const base::RomFileResult loaded = base::load_rom_file(path, file);
    if (loaded == base::RomFileResult::Ok) return base::normalize_rom(std::move(file));
    error = std::string{"the ROM "} + base::describe(loaded);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    if (argc == 3 && std::string_view{argv[1]} == "--check") {
        const Bytes image = read_image(argv[2], error);
        return error.empty() && recomp::is_the_game(image, error) ? 0 : fail(argv[2], error);
    }
    const int part_count = argc == 5 || argc == 6 ? base::parse_number<int>(argv[3]).value_or(0) : 0;
    if (part_count < 1)
        return fail("translate", "usage: translate NAME FOLDER PARTS IMAGE [SYMBOLS], or translate --check IMAGE");
    const std::string name = argv[1], folder = argv[2], image_path = argv[4];

    const Bytes image = read_image(image_path, error);
    if (!error.empty()) return fail(image_path, error);

    std::optional<recomp::Symbols> symbols = recomp::game_symbols();
    if (argc == 6) {
        symbols = load_symbols(argv[5], image, error);
        if (!symbols) return fail(argv[5], error);
    } else if (!recomp::is_the_game(image, error)) {
        return fail(image_path, error);
    }

    const recomp::Sources sources = recomp::translate(image, *symbols, name, part_count);
    for (const std::string& warning : sources.warnings) std::printf("%s: %s\n", name.c_str(), warning.c_str());
    return write_sources(folder, sources) ? 0 : fail(folder, "cannot be written");
}
