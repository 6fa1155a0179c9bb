#include <cmath>

#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

const Gap& closest_gap(Draft& draft, int width) {
    const auto misfit = [width](const Gap& gap) { return std::abs(gap.width - width); };
    const int least = misfit(std::ranges::min(draft.analysis.gaps, {}, misfit));
    std::vector<const Gap*> ties;
    for (const Gap& gap : draft.analysis.gaps) {
        if (misfit(gap) == least) ties.push_back(&gap);
    }
    return *draft.rng.pick(ties);
}

/// Which column of `model` stands for column `i` of a gap of `width`: the edges for the edges, the middle over and
/// over.
int model_column(const Gap& model, int i, int width) {
    if (i == 0 || model.width == 1) return model.column;
    if (i == width - 1) return model.column + model.width - 1;
    return model.column + 1 + (i - 1) % std::max(model.width - 2, 1);
}

void draw_floater(Draft& draft, const Floater& floater) {
    for (int depth = 0; depth < floater.depth; ++depth) {
        const int row = floater.row + depth;
        for (int x = floater.column + depth; row >= 1 && x < floater.column + floater.width - depth; ++x) {
            draft.make_ground(row, x);
            if (depth == 0) draft.top_marks.set(row, x, 1);
        }
    }
}

void draw_shape(Draft& draft, const Shape& shape) {
    const int deck = shape.floor - Shape::kRise;
    const int size = shape.wide() ? 3 : 2;  // a mound's rows, or an opening's columns
    for (int i = 0; i < shape.width; ++i) {
        const int x = shape.column + i;
        const int from_right = shape.width - 1 - i;
        if (shape.kind == Shape::kMound) {
            for (int up = 0; up < size && up <= std::min(i, from_right); ++up) draft.make_ground(deck - up, x);
        } else if ((i < size && shape.kind != Shape::kOpenRight) ||
                   (from_right < size && shape.kind != Shape::kOpenLeft)) {
            for (int row = deck + 1; row < shape.floor; ++row) draft.make_air(row, x);
        }
        draft.top_marks.set(deck, x, 1);
    }
    constexpr int kNear = 2;
    if (shape.width < 1) return;
    for (int x = std::max(shape.column - kNear, 0); x < std::min(shape.column + shape.width + kNear, draft.columns());
         ++x) {
        draft.profile[x].near_shape = true;
    }
}

/// The blocks that stand under open air in the base level more than twice as often as under a solid block.
BlockSet surface_blocks(const Level& level) {
    const auto count_under = [&](bool solid) {
        return count_blocks(level.blocks, {1, 0, kRows - 1, level.columns()}, [&](int row, int column, int) {
            return level.table.solid(level.blocks.get(row - 1, column)) == solid;
        });
    };
    const BlockCounts covered = count_under(true);
    const BlockCounts bare = count_under(false);
    BlockSet surface;
    for (int number = 0; number < kBlockCount; ++number) surface[number] = 2 * covered[number] < bare[number];
    return surface;
}

/// The candidates that are not surface blocks; all of them when every one is.
std::vector<int> buried(const std::vector<int>& candidates, const BlockSet& surface) {
    std::vector<int> blocks = candidates;
    std::erase_if(blocks, [&](int block) { return surface[block]; });
    return blocks.empty() ? candidates : blocks;
}

/// Chooses ground blocks so that each stands beside and under blocks that it does in the base level.
class BlockChooser {
public:
    BlockChooser(Draft& draft, const BlockSet& surface)
        : draft_(draft),
          analysis_(draft.analysis),
          buried_ground_(buried(analysis_.ground_blocks, surface)),
          buried_hazard_(buried(analysis_.hazard_floor_blocks, surface)) {}

    int choose(int row, int column) {
        left_ = draft_.cells.get(row, column - 1);
        up_ = draft_.cells.get(row - 1, column);
        const bool covered = up_ != draft_.backdrop() && draft_.table().solid(up_);
        const std::vector<int>& candidates = covered ? buried_for({row, column}) : candidates_for({row, column});
        gather(candidates, [&](int block) {
            return follows_neighbours(block) && can_precede(analysis_.beside, block, {row, column + 1}) &&
                   can_precede(analysis_.above, block, {row + 1, column});
        });
        if (pool_.empty()) {
            ++draft_.seams;
            gather(candidates, [&](int block) { return follows_neighbours(block); });
        }
        if (pool_.empty()) pool_ = candidates;
        if (pool_.empty()) pool_.push_back(draft_.backdrop());
        return draw_from_pool();
    }

private:
    /// Ground that the profile marked 2 is the floor of a pit, and takes the base level's lava or water.
    bool hazard_floor(Cell cell) const { return draft_.ground.get(cell) == 2; }

    const std::vector<int>& candidates_for(Cell cell) const {
        return hazard_floor(cell) ? analysis_.hazard_floor_blocks : analysis_.ground_blocks;
    }
    /// Those of them that may stand under a solid block.
    const std::vector<int>& buried_for(Cell cell) const { return hazard_floor(cell) ? buried_hazard_ : buried_ground_; }

    template <class Test>
    void gather(const std::vector<int>& candidates, Test test) {
        pool_.clear();
        std::ranges::copy_if(candidates, std::back_inserter(pool_), test);
    }

    bool follows_neighbours(int block) const {
        return (left_ == kNoBlock || analysis_.beside(left_, block) > 0) &&
               (up_ == kNoBlock || analysis_.above(up_, block) > 0);
    }

    /// Looks one cell ahead: to the block there, or to any that it may yet get.
    bool can_precede(const PairCounts& pairs, int block, Cell next) const {
        if (!draft_.cells.inside(next.row, next.column)) return true;
        if (const int set = draft_.cells.get(next); set != kNoBlock) return pairs(block, set) > 0;
        return std::ranges::any_of(candidates_for(next), [&](int other) { return pairs(block, other) > 0; });
    }

    /// The fourth root is taken as two square roots, which unlike `pow` round the same on every platform.
    double weight(int block) const {
        const double beside = left_ == kNoBlock ? 1 : analysis_.beside(left_, block) + 0.05;
        const double under = up_ == kNoBlock ? 1 : analysis_.above(up_, block) + 0.05;
        return beside * under * std::sqrt(std::sqrt(analysis_.counts[block] + 1.0));
    }

    int draw_from_pool() {
        constexpr int kSteps = 1'000'000;
        double sum = 0;
        for (const int block : pool_) sum += weight(block);
        double mark = draft_.rng.below(kSteps) / double{kSteps} * sum;
        for (const int block : pool_) {
            if (mark <= weight(block)) return block;
            mark -= weight(block);
        }
        return pool_.back();
    }

    Draft& draft_;
    const Analysis& analysis_;
    const std::vector<int> buried_ground_;
    const std::vector<int> buried_hazard_;
    std::vector<int> pool_;
    int left_ = kNoBlock;
    int up_ = kNoBlock;
};

}  // namespace

void mark_ground(Draft& draft) {
    for_each_cell(draft.cells.whole(), [&](int row, int x) {
        const Column& column = draft.profile[x];
        if (column.reserved) return;
        if (!column.pit && base::within(row, column.floor, column.underside)) {
            draft.make_ground(row, x);
        } else {
            draft.make_air(row, x);
        }
    });
    draft.planned = draft.cells;
}

void fill_gaps(Draft& draft) {
    if (draft.analysis.gaps.empty()) return;
    for (const Gap& gap : draft.gaps) {
        const Gap& model = closest_gap(draft, gap.width);
        for_each_cell(spanning(0, kBottomRow, 0, gap.width - 1), [&](int row, int i) {
            const Column& column = draft.profile[gap.column + i];
            if (column.reserved && !column.pit) return;  // copied scenery keeps its own ground
            const int source_row = row + model.floor - gap.floor;
            draft.cells.set(row, gap.column + i,
                            source_row < model.floor ? draft.backdrop()
                                                     : draft.base.blocks.get(std::min(source_row, kBottomRow),
                                                                             model_column(model, i, gap.width)));
        });
    }
}

void fill_blocks(Draft& draft) {
    for (const Floater& floater : draft.floaters) draw_floater(draft, floater);
    for (const Shape& shape : draft.shapes) draw_shape(draft, shape);
    BlockChooser chooser{draft, surface_blocks(draft.base)};
    for_each_cell(draft.cells.whole(), [&](int row, int column) {
        if (draft.cells.get(row, column) == kNoBlock) draft.cells.set(row, column, chooser.choose(row, column));
    });
}

}  // namespace stagegen
