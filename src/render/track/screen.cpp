/*
 * Reads the tiles on screen into a grid and scores how well that grid fits a place in a level map.
 * read_grid has to run before any scoring, because it fills the words, the commonest word, which
 * counts as background, and the tallies of all other cells, called detail. Scoring compares the
 * grid with the map's cells and lets poorly matching detail hold down a score that background
 * alone would make high. A place names the cell up and left of the grid, so the grid's first cell
 * lies at place + 1.
 */
#include "render/track/screen.h"

#include "base/bytes.h"
#include "base/fnv.h"

namespace render {
namespace {

/// How much of the detail may be wrong before that lowers the score.
constexpr float kDetailSlack = 0.15f;

// Division rounded up: 31 cells at stride 3 give 11 samples, at 0, 3 and so on to 30.
constexpr int samples(int cells, int stride) { return (cells + stride - 1) / stride; }

}  // namespace

// The registers come from the line halfway down the screen, so the scroll position used is the one
// in force there.
Screen::Screen(const tss::Vdp& vdp) : vram_(vdp.frame_vram), line_(vdp.lines[tss::kScreenHeight / 2]) {}

u16 Screen::name_word(int column, int row) const {
    const int cell = row % tss::kNameTableRows * tss::kNameTableColumns + column % tss::kNameTableColumns;
    return base::word_at(vram_, line_.regs.name_table() + 2 * cell);
}

void Screen::read_grid() {
    hash_ = base::kFnvBasis;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            words_[row][column] = name_word(left_column() + column + 1, top_row() + row + 1);
            hash_ = base::fnv1a_step(hash_, words_[row][column]);
        }
    }
    background_ = commonest_word();
    // Works from the bottom up so that each entry counts the detail from its row to the last, and
    // entry 0 is the total. The coarse tally adds up every third row and column, matching the
    // cells sampled at stride 3.
    for (int row = kRows - 1; row >= 0; --row) {
        detail_[row] = detail_[row + 1];
        coarse_detail_[row] = coarse_detail_[row + 3];
        for (int column = 0; column < kColumns; ++column) {
            if (words_[row][column] == background_) continue;
            ++detail_[row];
            if (column % 3 == 0) ++coarse_detail_[row];
        }
    }
}

/// Of equals, the first to reach its count.
u16 Screen::commonest_word() const {
    struct Tally {
        u16 word, count;
    };
    std::array<Tally, 1024> table{};  // open addressing: more slots than the grid has cells
    Tally best{};
    for (const auto& row : words_) {
        for (const u16 word : row) {
            std::size_t slot = (word ^ word >> 6) % table.size();
            while (table[slot].count && table[slot].word != word) slot = (slot + 1) % table.size();
            table[slot].word = word;
            if (++table[slot].count > best.count) best = table[slot];
        }
    }
    return best.word;
}

// Equal cells as a share of all samples. With enough detail on screen, the share of equal detail
// plus the slack is a ceiling: if 60% of it fits, the score is at most 0.75, even with 95% of all
// cells equal.
template <int Stride>
float Screen::score_sampled(const LevelMap& map, MapPlace place, float needed) const {
    constexpr int kPerRow = samples(kColumns, Stride);
    constexpr int kCells = kPerRow * samples(kRows, Stride);
    const auto& detail = Stride == 1 ? detail_ : coarse_detail_;
    const auto score = [&](int equal, int equal_detail) {
        const float share = static_cast<float>(equal) / kCells;
        if (detail[0] <= kLeastDetail) return share;
        return std::min(share, static_cast<float>(equal_detail) / static_cast<float>(detail[0]) + kDetailSlack);
    };

    const int left = place.column + 1;
    // The first sampled column inside the map, kept on the stride: with left = -4 and stride 3 it
    // is 6, since columns 0 and 3 fall outside.
    const int first = samples(std::max(-left, 0), Stride) * Stride;
    const int end = std::min(kColumns, map.width - left);
    int equal = 0, equal_detail = 0;
    for (int row = 0; row < kRows; row += Stride) {
        // Assumes that every cell still to come is equal. If even that falls short of `needed`,
        // the place cannot win and counts as 0.
        if (score(equal + samples(kRows - row, Stride) * kPerRow, equal_detail + detail[row]) < needed) return 0;
        const int map_row = place.row + 1 + row;
        // Rows outside the map stay in the divisor, so they count as unequal.
        if (map_row < 0 || map_row >= map.height) continue;
        const u16* const cells = map.cells.data() + map_row * map.width;
        for (int column = first; column < end; column += Stride) {
            const bool same = cells[left + column] == words_[row][column];
            equal += same;
            equal_detail += same & (words_[row][column] != background_);
        }
    }
    return score(equal, equal_detail);
}

float Screen::score_at(const LevelMap& map, MapPlace place, Sampling sampling, float needed) const {
    return sampling == Sampling::Every ? score_sampled<1>(map, place, needed) : score_sampled<3>(map, place, needed);
}

}  // namespace render
