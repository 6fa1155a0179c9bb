// The part of the name table that the console shows, and how well a place in a map agrees with it.
#pragma once

#include "core/vdp.h"
#include "render/track/tracker.h"

namespace render {

/// The score from which a map counts as showing the screen.
inline constexpr float kMatched = 0.85f;
/// Scores that lie closer together are equal.
inline constexpr float kScoreTie = 0.0001f;

/// Grid cell (column, row) of a screen at map place p lies on map cell p + (column, row). The grid starts at 1 and
/// leaves out the cells at the edges, which are half hidden or being redrawn.
class Screen {
public:
    static constexpr int kColumns = 30;
    static constexpr int kRows = 22;

    /// Takes the registers from the middle line, clear of any split near the top or the bottom.
    explicit Screen(const tss::Vdp& vdp);

    bool display_on() const { return line_.regs.display_on(); }
    u8 hscroll() const { return line_.regs.scroll_x(); }
    u8 vscroll() const { return line_.vscroll; }

    /// The name-table cell at the screen's top-left corner, and the pixels of it that are scrolled off.
    int left_column() const { return static_cast<u8>(-hscroll()) >> 3; }
    int top_row() const { return vscroll() >> 3; }
    int fine_x() const { return -hscroll() & 7; }
    int fine_y() const { return vscroll() & 7; }

    /// Any cell of the name table, which wraps both ways.
    u16 name_word(int column, int row) const;

    /// Reads the grid, which all that follows needs.
    void read_grid();

    u16 word(int column, int row) const { return words_[row - 1][column - 1]; }
    u64 hash() const { return hash_; }
    /// Nearly every cell is the same, so the screen would match almost anywhere.
    bool near_uniform() const { return detail_[0] <= kLeastDetail; }

    enum class Sampling { Every = 1, EveryThird = 3 };

    /// The share of the sampled cells that the map has at `place`, held down when it lacks those that are not
    /// background. A score that cannot reach `needed` is given up early and comes back as 0.
    float score_at(const LevelMap& map, MapPlace place, Sampling sampling = Sampling::Every, float needed = 0) const;

private:
    /// With no more cells than this off the background, they are too few to judge by.
    static constexpr int kLeastDetail = 11;

    template <int Stride>
    float score_sampled(const LevelMap& map, MapPlace place, float needed) const;
    u16 commonest_word() const;

    const tss::Vram& vram_;
    const tss::LineRecord& line_;
    std::array<std::array<u16, kColumns>, kRows> words_{};
    u16 background_ = 0;
    u64 hash_ = 0;
    /// The sampled cells that are not background, from each grid row down.
    std::array<int, kRows + 3> detail_{}, coarse_detail_{};
};

}  // namespace render
