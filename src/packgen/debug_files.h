// Files that show what the generator saw and made, written only when it is given a folder for them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "packgen/capture/dump.h"
#include "packgen/records.h"

namespace packgen {

/// Makes every folder along the path, one level at a time. Says nothing of failures.
void make_dirs(const std::string& path);

/// With `alpha` the tags are the alpha channel; without, they are dropped. True when the file could be opened.
bool rgba_to_png(const std::string& path, const Image& image, bool alpha);

/// "/colours.txt": what each console colour becomes.
void write_colour_file(const std::string& folder, std::span<const u32, 64> colours);

/// "/dump/" + the capture's identity, as a picture and a list of its cells.
void write_dump_files(const std::string& folder, const Dump& dump);

/// "/backdrops/": a line for each backdrop and each layer, and a picture of each layer.
void write_backdrop_files(const std::string& folder, const std::vector<Backdrop>& backdrops);

/// "/liquids/tiles/": each tile that was drawn by rule, under its key.
void write_pass_tiles(const std::string& folder, const PassTiles& tiles);

/// "/tablet/": the close-up's material and the keys that show it.
void write_tablet_files(const std::string& folder, const Image& picture, const std::vector<u64>& keys);

}  // namespace packgen
