/*
 * Remembers how each cell of the followed map looked, and can take that back. `update_cells` swaps
 * in empty arrays when the map changes, then records the fully visible cells during play. Every
 * change first puts the old values in a journal under the picture's number; `undo_cells` replays
 * that from the newest end, and `trim_cell_journal` drops what is too old from the other.
 */
#include "render/scene/cell_store.h"

#include <cstring>

#include "base/log.h"
#include "base/switch.h"

namespace render {
namespace {

const base::Switch kMapDebug{"VO_MAP_DEBUG", base::Switch::each_time};

void renew(const Build& build, CellStore& store) {
    const LevelMap& map = *build.tracker.map;
    if (store.cell_serial == map.serial && store.size() == map.cells.size()) return;
    CellsAll& now = store;
    // The old arrays move into the journal instead of being copied. `now` is left emptied by that
    // and must be assigned in full below.
    store.cell_journal.push_back() = {.number = build.number, .all = std::make_shared<const CellsAll>(std::move(now))};
    if (kMapDebug.present()) {
        base::trace("map: serial %llu at %p, %dx%d\n", static_cast<unsigned long long>(map.serial),
                    static_cast<const void*>(&map), map.width, map.height);
    }
    const std::size_t cells = map.cells.size();
    now = {map.serial,
           std::vector<Pattern>(cells),
           std::vector<u8>(cells),
           std::vector<u16>(cells),
           std::vector<u16>(cells),
           std::vector<Pattern>(cells)};
}

void capture(const Build& build, CellStore& store, int index, u16 word) {
    Pattern shown;
    std::memcpy(shown.data(), build.scene.video.tiles->pattern(tile_number(word)), kPatternBytes);
    u8& state = store.cell_state[index];
    Pattern& pattern = store.cell_pattern[index];
    u16& tile = store.cell_tile[index];
    // An unchanged cell adds nothing to the journal, so a still screen costs no entries.
    if (state != kCellUnseen && tile == word && pattern == shown) return;

    // `state`, `tile` and `pattern` refer into the store, so the entry has to be written before
    // they are changed below.
    store.cell_journal.push_back() = {.number = build.number,
                                      .cell = index,
                                      .state = state,
                                      .word_a = tile,
                                      .word_b = store.cell_first_tile[index],
                                      .block_a = pattern,
                                      .block_b = store.cell_first_pattern[index]};
    if (state == kCellUnseen) {
        store.cell_first_tile[index] = word;
        store.cell_first_pattern[index] = shown;
        state = kCellSteady;
    } else if (pattern != shown && !(build.tracker.castle && tile != word)) {
        state = kCellAnimated;  // a castle's rooms swap blocks as they are entered, which is no animation
    }
    tile = word;
    pattern = shown;
}

}  // namespace

void update_cells(const Build& build, CellStore& store) {
    const Scene& scene = build.scene;
    if (!scene.following) return;
    // Comes before the test for play, so that the arrays fit the current map in other modes too.
    renew(build, store);
    if (scene.mode != ram::Mode::Play) return;
    // The start rounds up and the end rounds down, which leaves out cells cut by the screen's
    // edge. At `camera_x` 13 the first column is 20 >> 3 = 2, which begins at pixel 16.
    for (int row = (scene.camera_y + 7) >> 3; row < (scene.camera_y + kGameHeight) >> 3; ++row) {
        for (int column = (scene.camera_x + 7) >> 3; column < (scene.camera_x + kGameWidth) >> 3; ++column) {
            const u16 word = scene.map.cell(column, row);
            if (word != kUnknownCell) capture(build, store, scene.map.index(column, row), word);
        }
    }
}

void undo_cells(CellStore& store, u32 number) {
    auto& journal = store.cell_journal;
    // Newest first, so a cell changed several times ends with its oldest value, and a map's arrays
    // are back before older entries index into them. The signed difference still orders the
    // numbers when the counter wraps. Changes of `number` itself stay.
    for (; !journal.empty() && static_cast<s32>(journal.back().number - number) > 0; journal.pop_back()) {
        CellChange& change = journal.back();
        if (change.cell < 0) {
            static_cast<CellsAll&>(store) = *change.all;
            change.all.reset();
        } else if (change.cell < std::ssize(store.cell_state)) {
            const auto cell = static_cast<std::size_t>(change.cell);
            store.cell_state[cell] = change.state;
            store.cell_tile[cell] = change.word_a;
            store.cell_first_tile[cell] = change.word_b;
            store.cell_pattern[cell] = change.block_a;
            store.cell_first_pattern[cell] = change.block_b;
        }
    }
}

void trim_cell_journal(CellStore& store, u32 number, u32 span) {
    auto& journal = store.cell_journal;
    // With `number` 500 and `span` 300, an entry of picture 199 goes and one of 200 stays. The
    // difference is unsigned, so an entry newer than `number` would count as very old: undo before
    // trimming to an earlier picture.
    for (; !journal.empty() && number - journal.front().number > span; journal.pop_front()) journal.front().all.reset();
}

}  // namespace render
