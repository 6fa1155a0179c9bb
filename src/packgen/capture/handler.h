// Files each capture into the stores that the later stages read, and hands it on to be repainted.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "packgen/capture/dump.h"
#include "render/art_keys.h"

namespace packgen {

/// A cell kept for a rule, from the earliest capture that showed it.
struct CapturedTile {
    u64 origin = 0;
    u64 other_key = 0;  ///< its `key_palette`; the store is keyed by `key_any`
    Image image;        ///< 8 × 8, flips undone
};

using Palette32 = std::array<u8, 32>;

/// What the captures leave for the stages after the runs.
struct Captures {
    std::map<std::string, Image> pictures;    ///< the kept pictures, by identity ("l4/f01200_bg")
    std::map<std::string, Dump> named_dumps;  ///< "items" and "tablet"
    TileMap hall_tiles;                       ///< of level 14, by `key_palette`
    std::vector<Dump> shop_dumps;
    std::set<u64> curtain_keys;                            ///< `key_palette` of cells that carry a curtain mark
    std::map<int, std::vector<Palette32>> level_palettes;  ///< by level, in the order first seen
    std::set<u64> liquid_keys;           ///< `key_any` of the water and swamp surfaces; filled before the runs
    std::map<u64, CapturedTile> bodies;  ///< what lies below a surface, by `key_any`
    std::map<u64, CapturedTile> bog;     ///< by `key_any`
    std::set<u64> cloud_keys;            ///< `key_palette`
    std::map<u64, u64> key_pairs;        ///< `key_palette` → `key_any` of cloud cells
};

/// Takes a dump that is to be repainted. It may block until there is room.
using RepaintQueue = std::function<void(Dump&&)>;

/// What the handler works with for a whole generation.
struct DumpHandler {
    Captures& captures;
    const render::ArtKeys& keys;
    std::string dump_folder;  ///< empty: no debug files
    RepaintQueue queue;       ///< may be empty: nothing is repainted
};

/// Files one capture. A dump that is queued is moved away.
void handle_dump(DumpHandler& handler, Dump& dump);

/// The kept picture of a run and picture name, or null. The run "tablet" has one picture, which answers to any name.
const Image* find_picture(const Captures& captures, const std::string& folder, const std::string& name);

}  // namespace packgen
