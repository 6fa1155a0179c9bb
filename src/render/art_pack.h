// An art pack in memory: redrawn tiles, materials, a palette and scenery. See docs/formats/art-pack.md for its file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/types.h"

namespace render {

/// A pixel of a tile or a material is opaque 0xRRGGBB when this bit is set...
inline constexpr u32 kArtOpaque = 0x80000000;
/// ...and shows the backdrop's colour when it is exactly this. Any other value lets the console's own pixel through.
inline constexpr u32 kArtBackdrop = 0x01000000;

/// Bits of `ArtPack::Layer::flags`.
namespace layer_flag {
inline constexpr int kClampsRows = 0x001;  ///< its first and last rows go on above and below it
inline constexpr int kWrapsRows = 0x002;
inline constexpr int kFillsBelow = 0x004;  ///< its last row goes on below it
inline constexpr int kNoLightning = 0x008;
inline constexpr int kSways = 0x010;
inline constexpr int kWater = 0x200;
}  // namespace layer_flag

/// Nothing in it changes between loads but the caches of its backdrop lookups, which take no lock: one thread at a time
/// may read it, the one that builds pictures, and it is loaded only while no picture is being built.
struct ArtPack {
    enum class Kind : u32 { Frames, Material };

    struct Entry {
        Kind kind = Kind::Frames;
        u32 index = 0;  ///< in `pixels` of the first frame, or in `materials`
        u32 count = 1;  ///< of frames
    };

    /// A picture that is tiled over the level, whatever tiles lie there.
    struct Material {
        int width = 0, height = 0;
        int cell = 32;  ///< with `jitter`, each square of this size shows the picture from another offset
        bool jitter = false;
        int step = 0;  ///< its drift, in pixels for every 8 game frames
        std::vector<u32> pixels;
    };

    enum class RowClass : u8 { Clear, Mixed, Opaque };

    struct Layer {
        int width = 0, height = 0;
        int row_offset = 0;              ///< the game line of its top row
        float factor1 = 0, factor2 = 0;  ///< the share of the camera's movement that it follows, across and down
        int flags = 0;
        float extra1 = 0, extra2 = 0;  ///< its drift per frame, across and down
        std::vector<u32> pixels;       ///< 0xAARRGGBB
        std::vector<RowClass> rows;

        /// Fills `rows` from `pixels`.
        void classify_rows();
    };

    /// Scenery that stands in for one flat console colour.
    struct Backdrop {
        u8 id = 0;                         ///< that colour
        u8 variant = 0;                    ///< the level; 0 for any
        std::array<float, 5> group_a{};    ///< the first four are the haze: red, green, blue and amount
        bool flag = false;                 ///< painted into the canvas, and found only by `flagged_backdrop`
        int b_int = 0;                     ///< the kind of weather; 0 for none
        float b_double = 0;                ///< its density
        u32 b_colour1 = 0, b_colour2 = 0;  ///< its colours
        float group_c = 0;
        std::vector<Layer> layers;  ///< back to front
    };

    /// The art of one tile: frames, a material, or neither. Valid until the pack is loaded again.
    struct Tile {
        const u32* frames = nullptr;
        int count = 0;
        const Material* material = nullptr;

        explicit operator bool() const { return frames || material; }
    };

    std::unordered_map<u64, Entry> tiles;  ///< by the keys of tile_keys.h
    std::vector<u32> pixels;               ///< the frames of all tiles, each (8 × scale)² pixels
    std::vector<Material> materials;
    std::vector<Backdrop> backdrops;
    std::array<u32, 64> palette{};  ///< what replaces each console colour
    bool has_palette = false;
    int scale = 1;
    u64 serial = 0;  ///< differs after every load, so that what was made from an earlier one is known to be stale

    /// The answers of `backdrop` and `flagged_backdrop` for one level, by colour. A copy, and the pack after a load,
    /// start with none.
    struct BackdropCache {
        /// No level is this, so the first lookup fills the slots.
        static constexpr int kRefill = -0x40000000;
        /// Empty until looked up; then the answer, which may be null.
        using Slots = std::array<std::optional<const Backdrop*>, 64>;

        BackdropCache() { clear(); }
        /// A copy's answers would point into the other pack's backdrops.
        BackdropCache(const BackdropCache&) : BackdropCache() {}
        BackdropCache& operator=(const BackdropCache&) {
            clear();
            return *this;
        }

        void clear() {
            cached_variant = kRefill;
            backdrop_cache.fill(std::nullopt);
            flagged_cache.fill(std::nullopt);
        }

        int cached_variant = kRefill;
        Slots backdrop_cache, flagged_cache;
    };
    mutable BackdropCache caches;

    /// After a failure the pack is empty, and `error` begins with the path unless the file could not be opened.
    bool load(const std::string& path, std::string* error = nullptr);
    /// The same for a file's bytes; `error` is the bare reason.
    bool parse(ByteSpan file, std::string* error = nullptr);

    bool empty() const { return tiles.empty() && !has_palette && backdrops.empty(); }

    /// `pattern` is 32 bytes of video memory and `colours` the 16 console colours of its half of the palette.
    Tile find(const u8* pattern, const u8* colours) const;

    /// Pixel (column, row) of a tile that lies at the point (x, y). All four are at the pack's scale.
    u32 pixel(const Tile& tile, int column, int row, int x, int y) const {
        if (tile.material) return material_pixel(*tile.material, x, y);
        if (!tile.frames) return 0;
        const int edge = 8 * scale;
        return tile.frames[(variant(tile, x, y) * edge + row) * edge + column];
    }

    /// The frame that a tile shows at a point: the same over each cell of a tile's size.
    int variant(const Tile& tile, int x, int y) const { return tile.count < 2 ? 0 : pick_frame(tile.count, x, y); }

    u32 material_pixel(const Material& material, int x, int y) const;

    /// A console colour as 0xRRGGBB.
    u32 colour(int console_colour) const;

    /// The unflagged backdrop for a colour in a level, or else for any level. Answered from the caches until another
    /// level is asked for.
    const Backdrop* backdrop(int id, int variant) const;
    /// The flagged backdrop for a colour in exactly that level.
    const Backdrop* flagged_backdrop(int id, int variant) const;
    /// Linear in the number of backdrops.
    const Backdrop* exact_backdrop(int id, int variant, bool flagged) const;

private:
    int pick_frame(int count, int x, int y) const;
    /// From the cache of `flagged`'s kind, filled by `look_up` when it has no answer.
    template <class LookUp>
    const Backdrop* cached(int id, int variant, bool flagged, LookUp look_up) const;
};

}  // namespace render
