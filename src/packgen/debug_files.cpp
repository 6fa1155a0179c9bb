/*
 * Writes the generator's inputs and results as PNG pictures with text lists beside them, for
 * people to read. Each writer makes its own folder below the one it is given and then opens its
 * files. The void writers report nothing: when a list can't be opened they just return, so a
 * failure here doesn't stop the generation.
 */
#include "packgen/debug_files.h"

#include <cinttypes>
#include <cstdio>

#include "base/file.h"
#include "base/png.h"

namespace packgen {
namespace {

// Sixteen digits with leading zeros, so file names have one length and sort in the order of the
// keys.
std::string key_text(u64 key) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, key);
    return text;
}

}  // namespace

void make_dirs(const std::string& path) {
    // For "a/b" this makes "a", then "a/b". Starting at length 1 keeps a leading slash from asking
    // for an empty folder name, and an empty path makes nothing.
    for (std::size_t length = 1; length <= path.size(); ++length) {
        // The length is compared first, so `path[length]` is read only inside the string.
        if (length == path.size() || path[length] == '/' || path[length] == '\\')
            base::make_folders(path.substr(0, length));
    }
}

bool rgba_to_png(const std::string& path, const Image& image, bool alpha) {
    const std::vector<u32> words(image.cells.begin(), image.cells.end());
    return base::write_png(path, words.data(), image.width, image.height, alpha);
}

void write_colour_file(const std::string& folder, std::span<const u32, 64> colours) {
    make_dirs(folder);
    // Binary mode keeps line ends as a bare newline on every platform.
    const base::File file = base::open_file(folder + "/colours.txt", "wb");
    if (!file) return;
    std::fputs("# console colour, then what the art paints for it, each channel on one of the eight levels\n",
               file.get());
    for (int colour = 0; colour < 64; ++colour)
        std::fprintf(file.get(), "%02x %06x\n", colour, static_cast<unsigned>(colours[colour]));
}

void write_dump_files(const std::string& folder, const Dump& dump) {
    const std::string base_path = folder + "/dump/" + dump.identity();
    make_dirs(folder + "/dump/" + dump.name);
    // The picture is written before the list is opened, so it can be there without its text file.
    rgba_to_png(base_path + ".png", dump.image, false);
    const base::File file = base::open_file(base_path + ".txt", "w");
    if (!file) return;
    std::fputs("# cram ", file.get());
    // Two digits for each palette entry, with nothing between them.
    for (const u8 colour : dump.cram) std::fprintf(file.get(), "%02x", colour);
    std::fprintf(file.get(), "\n# level %d\n# col row key_palette key_any hflip vflip priority\n", dump.level);
    for (const DumpTile& tile : dump.tiles) {
        std::fprintf(file.get(), "%d %d %s %s %d %d %d\n", tile.col, tile.row, key_text(tile.key_palette).c_str(),
                     key_text(tile.key_any).c_str(), tile.hflip, tile.vflip, tile.priority);
    }
}

// The layers of a backdrop follow its own line, so a reader assigns each layer line to the nearest
// backdrop line above it. `%g` keeps six significant digits, which is enough to look at but not to
// restore the exact values.
void write_backdrop_files(const std::string& folder, const std::vector<Backdrop>& backdrops) {
    const std::string path = folder + "/backdrops";
    make_dirs(path);
    const base::File file = base::open_file(path + "/backdrops.txt", "wb");
    if (!file) return;
    for (const Backdrop& backdrop : backdrops) {
        const auto& a = backdrop.group_a;
        std::fprintf(file.get(), "backdrop %02x %d %g %g %g %g %g %d %g %06x %06x %d %g\n", backdrop.id,
                     backdrop.variant, a[0], a[1], a[2], a[3], a[4], backdrop.b_int, backdrop.b_double,
                     static_cast<unsigned>(backdrop.b_colour1), static_cast<unsigned>(backdrop.b_colour2),
                     backdrop.flag ? 1 : 0, backdrop.group_c);
        for (std::size_t i = 0; i < backdrop.layers.size(); ++i) {
            const Layer& layer = backdrop.layers[i];
            char name[48];
            // Id 0x1A, variant 2, first layer gives "b1a_l2_0.png". The layer index starts again
            // for each backdrop, so id and variant together must be unique, or a later picture
            // replaces an earlier one.
            std::snprintf(name, sizeof name, "b%02x_l%d_%zu.png", backdrop.id, backdrop.variant, i);
            rgba_to_png(path + "/" + name, layer, true);
            std::fprintf(file.get(), "layer %s %d %g %g %d %g %g\n", name, layer.row_offset, layer.factor1,
                         layer.factor2, layer.flags, layer.extra1, layer.extra2);
        }
    }
}

void write_pass_tiles(const std::string& folder, const PassTiles& tiles) {
    // The closing slash is part of the path, so the key's text can be appended directly.
    const std::string path = folder + "/liquids/tiles/";
    make_dirs(path);
    for (const auto& [key, tile] : tiles) rgba_to_png(path + key_text(key) + ".png", tile, true);
}

void write_tablet_files(const std::string& folder, const Image& picture, const std::vector<u64>& keys) {
    const std::string path = folder + "/tablet";
    make_dirs(path);
    rgba_to_png(path + "/tablet.png", picture, false);
    const base::File file = base::open_file(path + "/keys.txt", "wb");
    if (!file) return;
    // The keys stand on one line with commas between them. An empty list leaves just the line end.
    for (std::size_t i = 0; i < keys.size(); ++i)
        std::fprintf(file.get(), "%s%s", i ? "," : "", key_text(keys[i]).c_str());
    std::fputs("\n", file.get());
}

}  // namespace packgen
