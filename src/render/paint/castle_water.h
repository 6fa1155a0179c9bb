// The pools and boiling pits of the water castle, which an art pack shades by depth.
#pragma once

#include <span>
#include <vector>

#include "base/numbers.h"
#include "render/paint/pockets.h"
#include "render/paint/tile_pixel.h"

namespace render {

/// The castle's four patterns of speckled water, and the colour index of the specks.
inline constexpr int kFirstSpeckTile = 120;
inline constexpr int kSpeckIndex = 11;

/// A pit is a lid of steam, a row of bubbles below it, and the boiling water below that.
inline constexpr int kSteamTile = 69;
inline constexpr int kLastBubbleTile = 71;
inline constexpr int kLastBoilingTile = 76;

constexpr bool is_boiling_tile(u16 word) { return base::within(tile_number(word), kSteamTile, kLastBoilingTile); }

/// The rules of the castle's water that have an earlier form, chosen once for a build. Each is on in the present look.
struct CastleWaterRules {
    bool specks_are_spikes = true;    ///< Only speck pixels are spikes, and spikes go on a column of water; else every
                                      ///< light pixel is a spike, and ends the column.
    bool depth_by_blocks = true;      ///< Depth crosses open cells whole; else it looks at every cell's pixels.
    bool roofs_take_nearest = true;   ///< Water under a deep roof is as deep as in the nearest open column.
    bool ceiling_dots_deepen = true;  ///< Spike pixels under a ceiling are shaded as water.
    bool lake_under_pits = true;      ///< Pits fade into the lake.
    bool band_under_steam = true;     ///< The band at a pit's top is shaded apart from the water below it.
    bool specks_in_pits = true;
    bool pits_show_lake = true;  ///< The lake's backdrop shows through the band at a pit's top.
    int band_height = 24;        ///< Pixel rows of that band.
};

/// The colours of a backdrop layer's plain rows (one colour throughout), from the top, each run of one colour once.
/// Made again only for another layer.
class LayerRamp {
public:
    std::span<const u32> of(const ArtPack& pack, const ArtPack::Layer& layer);

private:
    u64 pack_serial_ = 0;
    const ArtPack::Layer* layer_ = nullptr;
    std::vector<u32> colours_;
};

/// Lives for one build.
class CastleWater {
public:
    CastleWater(const Build& build, DepthCells& cells, LayerRamp& ramps);

    bool active() const { return active_; }
    bool pocket(int column, int row) { return pockets_.pocket_cached(column, row); }

    /// Recolours a pixel that the painter has otherwise finished.
    void shade(const RunPainting& painting, TilePixel& pixel);

    /// The cells of open water between a water cell and the surface; -1 when there is no surface above it.
    int water_depth(int column, int row);

private:
    /// `work()`, or what it gave for this cell earlier in the picture.
    template <class Value, class Work>
    int remembered(int column, int row, s32 DepthCell::*epoch, Value DepthCell::*value, Work work);

    bool spikes_go_on(u16 word) const { return rules_.specks_are_spikes && !tiles_.has_surface(word); }
    /// Whether the walk to the surface looks at a cell's pixels, as it does at rock's.
    bool looked_into(u16 word) const { return is_solid(word) || !rules_.depth_by_blocks; }
    bool passes_whole(int column, int row);
    int depth(int x, int y, int limit);
    int nearest_depth(int column, int row);
    bool boil(TilePixel& pixel);
    void deepen(const RunPainting& painting, TilePixel& pixel, bool spike);

    const Scene& scene_;
    const CastleWaterRules rules_;
    bool active_;
    DepthCells* records_;
    TileClass tiles_;
    Pockets pockets_;
    const ArtPack::Layer* material_;  ///< the water's colours by depth, or null
    const ArtPack::Layer* lake_;      ///< what the pits fade into, or null
    std::span<const u32> ramp_;       ///< the colours of that layer's plain rows, from the top
};

}  // namespace render
