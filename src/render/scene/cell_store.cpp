#include "render/scene/cell_store.h"

#include <cstring>

#include "base/log.h"
#include "base/switch.h"

namespace render {
namespace {

const base::Switch kMapDebug{"VO_MAP_DEBUG", base::Switch::each_time};

void renew(const Build& build, CellStore& store) {
    const LevelMap& map = *build.tracker.map;
    if (store.now.serial == map.serial && store.now.cells.size() == map.cells.size()) return;
    store.cell_journal.push_back() = {.number = build.number, .all = std::move(store.now)};
    store.now = {map.serial, std::vector<SeenCell>(map.cells.size())};
    if (kMapDebug.present()) {
        base::trace("map: serial %llu at %p, %dx%d\n", static_cast<unsigned long long>(map.serial),
                    static_cast<const void*>(&map), map.width, map.height);
    }
}

void capture(const Build& build, CellStore& store, int index, u16 word) {
    using enum SeenCell::State;
    SeenCell& cell = store.now.cells[index];
    if (cell.state == Animated) return;
    Pattern shown;
    std::memcpy(shown.data(), build.scene.video.tiles->pattern(tile_number(word)), kPatternBytes);
    if (cell.state != Unseen && cell.tile == word && cell.pattern == shown) return;

    store.cell_journal.push_back() = {.number = build.number, .cell = index, .before = cell};
    if (cell.state == Unseen) {
        cell = {.state = Steady, .first_tile = word, .first_pattern = shown};
    } else if (cell.pattern != shown && !(build.tracker.castle && cell.tile != word)) {
        cell.state = Animated;  // a castle's rooms swap blocks as they are entered, which is no animation
    }
    cell.tile = word;
    cell.pattern = shown;
}

}  // namespace

void update_cells(const Build& build, CellStore& store) {
    const Scene& scene = build.scene;
    if (!scene.following) return;
    renew(build, store);
    if (scene.mode != ram::Mode::Play) return;
    for (int row = (scene.camera_y + 7) >> 3; row < (scene.camera_y + kGameHeight) >> 3; ++row) {
        for (int column = (scene.camera_x + 7) >> 3; column < (scene.camera_x + kGameWidth) >> 3; ++column) {
            const u16 word = scene.map.cell(column, row);
            if (word != kUnknownCell) capture(build, store, scene.map.index(column, row), word);
        }
    }
}

void undo_cells(CellStore& store, u32 number) {
    auto& journal = store.cell_journal;
    for (; !journal.empty() && static_cast<s32>(journal.back().number - number) > 0; journal.pop_back()) {
        CellChange& change = journal.back();
        if (change.cell < 0) {
            store.now = std::move(change.all);
        } else if (change.cell < std::ssize(store.now.cells)) {
            store.now.cells[change.cell] = change.before;
        }
    }
}

void trim_cell_journal(CellStore& store, u32 number, u32 span) {
    auto& journal = store.cell_journal;
    for (; !journal.empty() && number - journal.front().number > span; journal.pop_front()) journal.front().all = {};
}

}  // namespace render
