// Small maps drawn as text, and stages built on the test cartridge.
#pragma once

#include <string_view>

#include "core/rom_map.h"
#include "randomizer/build_stage.h"
#include "randomizer/level/grid.h"
#include "support/files.h"

namespace test {

/// A block's number is its character: '#' solid, '%' breakable, '?' box, '^' hazard, '=' solid in its top half only.
/// Everything else is air.
inline const stagegen::BlockTable& drawn_blocks() {
    static const stagegen::BlockTable table = [] {
        stagegen::BlockTable blocks;
        blocks.define('#', {0x8000, 0x8000, 0x8000, 0x8000});
        blocks.define('W', {0x8001, 0x8001, 0x8001, 0x8001});
        blocks.define('%', {0xC000, 0xC000, 0xC000, 0xC000});
        blocks.define('?', {0xE000, 0xE000, 0xE000, 0xE000});
        blocks.define('^', {0x6000, 0x6000, 0x6000, 0x6000});
        blocks.define('=', {0x8000, 0x8000, 0, 0});
        return blocks;
    }();
    return table;
}

/// The rows are the bottom ones of a grid twelve rows high.
inline stagegen::BlockGrid draw(const std::vector<std::string_view>& rows) {
    stagegen::BlockGrid grid(stagegen::kRows, static_cast<int>(rows.front().size()), '.');
    int row = stagegen::kRows - static_cast<int>(rows.size());
    for (const std::string_view line : rows) {
        for (int column = 0; column < grid.columns; ++column) grid.set(row, column, line[column]);
        ++row;
    }
    return grid;
}

/// The cartridge as the game record holds it.
inline Bytes working_image() {
    Bytes image = cartridge();
    image.resize(rom::kWorkingSize);
    return image;
}

struct Built {
    Bytes rom;
    stagegen::StageInfo info;
    std::string error;
    bool ok = false;
};

inline Built build(const stagegen::StageRequest& request, Bytes image = working_image()) {
    Built built{std::move(image)};
    built.ok = stagegen::build_stage(built.rom, request, &built.info, built.error);
    return built;
}

/// A stage before the finale.
inline Built build_run_stage(u32 seed, int stage) { return build(stagegen::run_stage_request(seed, stage, stage + 1)); }

}  // namespace test
