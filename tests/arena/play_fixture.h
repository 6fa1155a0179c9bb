// A round in full play on a hand-made grid, with a console whose name table starts at 0 and does not scroll.
#pragma once

#include <memory>

#include "arena/arena.h"
#include "arena/name_table.h"
#include "core/machine.h"
#include "fixtures.h"

namespace game::testing {

struct Play {
    std::unique_ptr<Arena> owned = test::empty_arena();
    std::unique_ptr<tss::Machine> console = std::make_unique<tss::Machine>();
    Arena& arena = *owned;
    tss::Machine& machine = *console;

    Play() { arena.running = true; }

    /// A player standing with its feet at (x, y).
    Arena::Player& seat(int index, float x, float y, PlayerKind kind = PlayerKind::Human) {
        Arena::Player& player = arena.players[index];
        player.kind = kind;
        player.x = player.prev_x = x;
        player.y = player.prev_y = y;
        player.lives = 3;
        player.on_ground = true;
        return player;
    }

    /// Solid cells from grid row `row` down to `last_row`, columns `first` to `last`.
    void fill(int row, int last_row, int first = 0, int last = kColumns - 1) {
        for (int r = row; r <= last_row; ++r)
            for (int c = first; c <= last; ++c) arena.solid.set(r, c);
    }
    /// A floor whose top is at y.
    void floor(float y, int first = 0, int last = kColumns - 1) { fill(row_of(y), kRows - 1, first, last); }

    /// Shows a 16 x 16 block whose top left corner is at screen (x, y), and marks the grids from its flags.
    void block(float x, float y, const BlockWords& words) {
        const auto corner = table_cell(machine.vdp, {row_of(y), column_of(x)});
        arena.replace_block(machine.vdp, *corner, words);
    }
    u16 word_at(float x, float y) const { return shown_word(machine.vdp, {row_of(y), column_of(x)}); }

    int count(Arena::ItemKind kind) const {
        int n = 0;
        for (const Arena::Item& item : arena.items) n += item.kind == kind && item.timer > 0;
        return n;
    }
};

}  // namespace game::testing
