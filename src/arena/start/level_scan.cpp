// The level as the game showed it and as the stage builder described it, read into the grids, boxes and traps.
#include <algorithm>

#include "arena/name_table.h"
#include "arena/rom_layout.h"
#include "arena/start/phases.h"
#include "base/file.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"

namespace game {
namespace {

const base::Switch kEdgeCheck{"VO_EDGE_CHECK", base::Switch::each_time};

constexpr int kShowerTimerBase = 420, kShowerTimerSpread = 300;
constexpr int kCrusherTimerBase = 120, kCrusherTimerSpread = 240;
constexpr int kEdgePixels = 8;  ///< more than this many coloured bytes make a tile look drawn

/// Blocks of the layout that are deadly on some levels.
struct HazardBlock {
    int block;
    int castle_level;  ///< 0 for any
    int level;         ///< 0 for any
};
constexpr std::array kHazardBlocks{HazardBlock{84, 16, 0}, HazardBlock{230, 11, 0}, HazardBlock{190, 0, 7},
                                   HazardBlock{191, 0, 7}, HazardBlock{223, 0, 8},  HazardBlock{224, 0, 8}};

constexpr int kSkullBlock = 8;
constexpr int kCrusherBlock = 229;
constexpr int kCrusherCastle = 11, kCrusherRow = 1;
constexpr int kShowerBlock = 89;
constexpr int kShowerCastle = 16;

/// The facts' solid cells, as wide as the builder made them.
struct FactGrid {
    const Bytes& cells;
    int width;

    bool solid(int row, int column) const {
        if (width <= 0 || column < 0 || column >= width || row < 0) return false;
        // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a cell of a small grid
        const auto index = static_cast<std::size_t>(row * width + column);
        return index < cells.size() && cells[index] != 0;
    }
    int rows() const { return width > 0 ? static_cast<int>(cells.size()) / width : 0; }
};

BlockWords words_of(const stagegen::TileWords& words) { return {words[0], words[1], words[2], words[3]}; }

void find_boxes(Arena& arena, const tss::Vdp& vdp) {
    const int scroll_x = vdp.regs.scroll_x(), scroll_y = vdp.regs.scroll_y();
    for (int j = 0; j < tss::kNameTableRows / 2; ++j) {
        for (int p = 0; p < tss::kNameTableColumns / 2; ++p) {
            const u16 left = name_word(vdp, {2 * j, 2 * p}), right = name_word(vdp, {2 * j, 2 * p + 1});
            for (int kind = 0; kind < 3; ++kind) {
                const BlockWords& words = arena.box_words[static_cast<std::size_t>(kind)];
                if (left != words[0] || right != words[1]) continue;
                arena.boxes.push_back({static_cast<float>((scroll_x + kBlockSize * p) % tss::kScreenWidth + 8),
                                       static_cast<float>(base::floor_mod(kBlockSize * j - scroll_y, 224) + 8),
                                       static_cast<BoxKind>(kind)});
            }
        }
    }
}

void copy_solid(Arena& arena, const FactGrid& facts) {
    for (int row = 0; row < std::min(kRows, facts.rows()); ++row)
        for (int column = 0; column < std::min(kColumns, facts.width); ++column)
            arena.solid.set(row, column, facts.solid(row, column));
}

void keep_trapdoor(Arena& arena, const tss::Vdp& vdp, const stagegen::Trapdoor& facts) {
    arena.trap_col = facts.column;
    arena.trap_width = facts.width;
    arena.trap_row = facts.floor_row;
    arena.trap_state = TrapState::Shut;
    arena.trap_timer = {};
    arena.button_x = facts.switch_column < 0 ? -1000.0f : block_left(facts.switch_column);
    arena.button_y = block_top(facts.row);
    arena.trap_words.clear();
    arena.trap_solid.clear();
    if (arena.trap_col < 0 || arena.trap_width <= 0) return;
    for (int row = 2 * arena.trap_row; row < kRows; ++row)
        for (int column = 2 * arena.trap_col; column < 2 * (arena.trap_col + arena.trap_width); ++column) {
            arena.trap_words.push_back(shown_word(vdp, {row, column}));
            arena.trap_solid.push_back(arena.solid.get(row, column));
        }
}

/// One more than the lowest block row that a crusher's head in this column comes down to.
int crusher_reach(const FactGrid& facts, int block_column, int rows) {
    if (rows <= 2) return 2;
    for (int row = 2; row < rows; ++row)
        if (facts.solid(2 * row, 2 * block_column)) return row;
    return rows;
}

void mark_hazard(Arena& arena, int block_row, int block_column) {
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) arena.hazard.set(2 * block_row + i, 2 * block_column + j);
}

bool deadly(const Arena& arena, int block) {
    for (const HazardBlock& hazard : kHazardBlocks)
        if (hazard.block == block && (hazard.castle_level == 0 || hazard.castle_level == arena.castle_level) &&
            (hazard.level == 0 || hazard.level == arena.level))
            return true;
    return false;
}

bool has_rule(int block) {
    for (const HazardBlock& hazard : kHazardBlocks)
        if (hazard.block == block) return true;
    return false;
}

void castle_piece(Arena& arena, tss::Machine& machine, const FactGrid& facts, const BlockWords& pipe, int block, int m,
                  int n, int rows) {
    if (block == kSkullBlock) {
        arena.skull_blocks.push_back({block_left(n), block_top(m), 0});
    } else if (block == kCrusherBlock && arena.castle_level == kCrusherCastle && m == kCrusherRow) {
        const u32 draw = arena.next_random();
        Arena::Crusher crusher{.col = n,
                               .pos = 1,
                               .state = Arena::Crusher::State::Waiting,
                               .timer = kCrusherTimerBase + static_cast<int>(draw % kCrusherTimerSpread)};
        if (n < kBlockColumns) arena.crusher_reach[static_cast<std::size_t>(n)] = crusher_reach(facts, n, rows);
        arena.crushers.push_back(crusher);
    } else if (block == kShowerBlock && arena.castle_level == kShowerCastle) {
        if (arena.shower_col0 < 0) {
            arena.shower_col0 = 2 * n;
            arena.shower_row = 2 * m + 2;
        }
        arena.shower_col1 = 2 * n + 1;
        for (int above = m - 1; above >= 0; --above) Arena::put_block_tiles(machine, above, n, pipe);
    }
}

void scan_layout(Arena& arena, tss::Machine& machine, const stagegen::ArenaFacts& facts) {
    const FactGrid solid{facts.tile_grid, facts.grid_width};
    if (facts.grid_width <= 1) return;
    const int width = facts.grid_width / 2;
    const int rows = static_cast<int>(facts.block_map.size()) / width;
    const BlockWords pipe = words_of(facts.strip_tiles);
    for (int m = 0; m < rows; ++m) {
        for (int n = 0; n < width; ++n) {
            // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a cell of a small grid
            const int block = facts.block_map[static_cast<std::size_t>(m * width + n)];
            if (has_rule(block)) {
                if (deadly(arena, block)) mark_hazard(arena, m, n);
                continue;
            }
            if (arena.castle_level != 0) castle_piece(arena, machine, solid, pipe, block, m, n, rows);
        }
    }
}

void mark_breakable(Arena& arena, const tss::Vdp& vdp) {
    for (int row = 0; row < tss::kNameTableRows; ++row) {
        for (int column = 0; column < tss::kNameTableColumns; ++column) {
            const Point place = screen_place(vdp, {row, column});
            if (place.y >= tss::kScreenHeight) continue;
            arena.breakable.set(row_of(place.y), column_of(place.x), is_breakable_word(name_word(vdp, {row, column})));
        }
    }
}

int drawn_pixels(const tss::Vdp& vdp, u16 word) {
    const unsigned base = (word & 0x1FF) * 32u;
    int count = 0;
    for (unsigned byte = 0; byte < 32; ++byte) count += vdp.vram[(base + byte) % tss::kVramSize] != 0;
    return count;
}

/// Lists the cells that show a drawn tile beside solid ground yet are not solid themselves.
void check_edges(const Arena& arena, const tss::Vdp& vdp) {
    if (!kEdgeCheck.present()) return;
    std::vector<int> open_air;
    for (int row = 1; row <= 22; ++row) {
        for (int column = kFirstScreenColumn + 1; column <= kFirstScreenColumn + 30; ++column) {
            bool near_solid = false;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) near_solid |= arena.solid.get(row + dr, column + dc);
            if (!near_solid) open_air.push_back(shown_word(vdp, {row, column}) & 0x1FF);
        }
    }
    int reported = 0;
    for (int row = 1; row < kRows; ++row) {
        for (int column = kFirstScreenColumn; column < kFirstScreenColumn + 32; ++column) {
            if (arena.solid.get(row, column) || arena.hazard.get(row, column)) continue;
            const bool left = arena.solid.get(row, column - 1), right = arena.solid.get(row, column + 1);
            const bool below = row < kRows - 1 && arena.solid.get(row + 1, column);
            if (!left && !right && !below) continue;
            const u16 word = shown_word(vdp, {row, column});
            const int tile = word & 0x1FF, pixels = drawn_pixels(vdp, word);
            if (pixels <= kEdgePixels || std::ranges::find(open_air, tile) != open_air.end()) continue;
            base::trace("edge check: drawn, not solid at %d,%d (tile %03x, %d pixels), solid beside %s%s%s\n",
                        static_cast<int>(column_left(column)), static_cast<int>(row_top(row)), tile, pixels,
                        left ? "left" : "", right ? " right" : "", below ? " below" : "");
            ++reported;
        }
    }
    base::trace("edge check: %d\n", reported);
}

}  // namespace

void Arena::scan_level(RoundSetup& start) {
    tss::Vdp& vdp = start.machine.vdp;
    const stagegen::StageInfo& info = start.facts;
    const stagegen::ArenaFacts& facts = info.arena;

    solid = {};
    breakable = {};
    water_y = static_cast<float>(facts.floor_top);
    for (std::size_t kind = 0; kind < 3; ++kind) box_words[kind] = words_of(facts.box_tiles[kind]);
    box_returns.clear();
    boxes.clear();
    find_boxes(*this, vdp);

    ghost_ready = 0;
    copy_solid(*this, {facts.tile_grid, facts.grid_width});
    dump_solid();

    castle_level = info.castle_level;
    under_water = info.water_level != 0;
    plain_block = words_of(facts.backdrop_tiles);
    hazard = {};
    skull_blocks.clear();
    shower_sound = false;
    shower_state = ShowerState::Waiting;
    shower_col0 = shower_col1 = -1;
    shower_timer = kShowerTimerBase + static_cast<int>(next_random() % kShowerTimerSpread);
    shower = {};
    crusher_shaft = words_of(facts.crusher_top_tiles);
    crusher_head = words_of(facts.crusher_tiles);
    crushers.clear();
    keep_trapdoor(*this, vdp, facts.trapdoor);

    scan_layout(*this, start.machine, facts);
    mark_breakable(*this, vdp);
    check_edges(*this, vdp);
}

}  // namespace game
