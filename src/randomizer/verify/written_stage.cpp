/*
 * Rebuilds a stage from the ROM image as one block grid with an object list for each screen. The
 * stage's kind is settled first, because it selects which of three functions lists the screens'
 * sources and how the start is placed. Each source then says where a screen's blocks are, where
 * they go in the grid and which object list belongs to it. The block table and the start are read
 * only once every screen has unpacked.
 */
#include "randomizer/verify/written_stage.h"

#include "base/bytes.h"
#include "base/strings.h"
#include "randomizer/level/addresses.h"
#include "randomizer/schedule.h"
#include "randomizer/stage/list_placing.h"
#include "randomizer/walk/simulate.h"

namespace stagegen {
namespace {

using render::LevelHeader;

constexpr int kShaftColumns = 3;  ///< The shaft itself and the two screens of its run-out.
constexpr int kNoList = -1;

/// Where the game finds one screen: word `index` of the screen list at `list`.
struct Source {
    Cell place;
    int list = 0;
    int index = 0;
    int list_number = kNoList;
};

// The shaft runs down column 0 and its run-out goes right from the bottom. With last_row 3, rows 0
// to 3 take lists 0 to 3, and columns 1 and 2 of row 3 take lists 4 and 5. The bottom right screen
// has to come last, since the caller sizes the grid by it.
std::vector<Source> shaft_sources(ByteSpan rom, const LevelHeader& header) {
    std::vector<Source> sources;
    const int bottom = header.last_row;
    for (int row = 0; row <= bottom; ++row) {
        sources.push_back({{row, 0}, layout_word(rom, header, header.column_table, 0), row, row});
    }
    for (int column = 1; column < kShaftColumns; ++column) {
        sources.push_back({{bottom, column}, layout_word(rom, header, header.row_table, 0), column, bottom + column});
    }
    return sources;
}

/// The game steps through a castle's lists by one fewer than a row has rooms, so the last column has none.
std::vector<Source> castle_sources(ByteSpan rom, const LevelHeader& header) {
    std::vector<Source> sources;
    for_each_cell(spanning(0, header.last_row, 0, header.last_column), [&](int row, int column) {
        // With last_column 3, row 1 column 2 has list 1 * 3 + 2 = 5. Column 3 of row 0 would come
        // out as 3, which is already the list of row 1 column 0.
        const int number = column < header.last_column ? row * header.last_column + column : kNoList;
        sources.push_back({{row, column}, layout_word(rom, header, header.row_table, row), column, number});
    });
    return sources;
}

/// Of a boat stage, the generated sea is the second row.
std::vector<Source> row_sources(ByteSpan rom, const LevelHeader& header, const WrittenStage& stage) {
    const int screens = header.last_column + 1;
    const int list = layout_word(rom, header, header.row_table, stage.boat ? 1 : 0);
    std::vector<Source> sources;
    for (int screen = 0; screen < screens; ++screen) {
        int number = stage.leftward ? leftward_list_slot(screen, screens) : screen;
        // The sea's lists are numbered from at_least_16(screens) on, whichever number was worked
        // out above.
        if (stage.boat) number = at_least_16(screens) + screen;
        sources.push_back({{0, screen}, list, screen, number});
    }
    return sources;
}

// Needs the castle and shaft flags. Only the start cell is moved to its place in the whole grid;
// start_pixel stays as level_start gave it.
void find_start(ByteSpan rom, const LevelHeader& header, WrittenStage& stage) {
    stage.start_pixel = level_start(rom, stage.level);
    stage.start = start_cell(stage.start_pixel);
    if (stage.castle) stage.start.row += header.start_row * kRows;
    // Start columns 0 and 1 both mean the first screen; 3 moves the start two screens right.
    if (!stage.enclosed()) stage.start.column += std::max(header.start_column - 1, 0) * kScreenColumns;
}

}  // namespace

// `stage` should come in fresh, as screens are appended to it. After a failure it holds the
// screens read so far, but neither the block table nor the start.
bool read_written_stage(ByteSpan rom, const StageInfo& info, WrittenStage& stage, std::string& problems) {
    stage.level = info.level_slot;
    stage.castle = info.castle_level != 0;
    stage.shaft = stage.level == kShaftSlot;
    stage.leftward = stage.level == kLeftwardSlot;
    stage.water = info.water_level != 0;
    stage.boat = info.boat_screens_less_one >= 1;
    stage.flown = Vehicle{base::byte_at(rom, kLevelVehicles + stage.level)} == Vehicle::Whirlskiff;

    const LevelHeader header = render::read_level_header(rom, stage.level);
    const std::vector<Source> sources = stage.shaft    ? shaft_sources(rom, header)
                                        : stage.castle ? castle_sources(rom, header)
                                                       : row_sources(rom, header, stage);
    // Each source function ends with the bottom right screen, so its place gives the size of the
    // grid.
    const Cell last = sources.back().place;
    stage.cells = BlockGrid((last.row + 1) * kRows, (last.column + 1) * kScreenColumns);
    for (const auto& [place, list, index, number] : sources) {
        const std::optional<BlockGrid> blocks = unpack_listed_screen(rom, header, list, index);
        if (!blocks) {
            problems += base::format("screen %d,%d doesn't unpack", place.row, place.column);
            return false;
        }
        stage.cells.paste(*blocks, blocks->whole(), {place.row * kRows, place.column * kScreenColumns});
        stage.screens.push_back(
            {place, number, number == kNoList ? ObjectList{} : level_list(rom, stage.level, number)});
    }
    stage.table = read_block_table(rom, header.block_table);
    find_start(rom, header, stage);
    return true;
}

// The order matters where flags overlap: a castle with water is still a castle, and a boat stage
// is named before its water is looked at.
const char* kind_name(const WrittenStage& stage) {
    if (stage.castle) return stage.level == kFinaleSlot ? "finale" : "castle";
    if (stage.shaft) return "shaft";
    if (stage.boat) return "boat";
    if (stage.water) return "water";
    if (stage.flown) return "flown";
    return stage.leftward ? "leftward" : "land";
}

}  // namespace stagegen
