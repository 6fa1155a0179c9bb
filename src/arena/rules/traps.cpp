#include "arena/rules/traps.h"

#include <cmath>

#include "arena/name_table.h"
#include "arena/rules/physics.h"
#include "base/switch.h"

namespace game {
namespace {

const base::Switch kTrapRig{"VO_TRAP_RIG"};
const base::Switch kShowerSilent{"VO_SHOWER_SILENT"};
const base::Switch kTrapAt{"VO_TRAP_AT", base::Switch::each_time};

constexpr int kTrapColumnFrames = 3;  ///< a column of the trapdoor moves every third frame
constexpr int kShowerTile = 67, kShowerFront = 68;
constexpr int kShowerWarningFrames = 75;  ///< the warning sound plays before the water falls
constexpr int kShowerFillFrames = 5;      ///< the water covers one more row every fifth frame
constexpr int kShowerHoldFrames = 150;    ///< it stands that long once it reaches the bottom
constexpr int kShowerClearFrames = 3;     ///< then it draws back a row every third frame
constexpr int kShowerWaitFrames = 600;    ///< and waits at least this long, plus a draw below the same, to warn again
constexpr u16 kShowerFlags = 0x7000;

/// Writes a grid cell of the screen, and forgets that the shower covered it: once the shower recedes it would
/// otherwise paint what it kept over the new block.
void write_cell(Arena& arena, tss::Machine& machine, Cell grid, u16 word, bool solid) {
    show_word(machine.vdp, grid, word);
    arena.solid.set(grid.row, grid.column, solid);
    arena.shower.set(grid.row, grid.column, false);
}

bool trap_column_clear(const Arena& arena, int column) {
    const float left = column_left(column);
    for (const Player& player : arena.players)
        if (player.present() && player.out == 0 && player.x > left - 6 && player.x < left + 14 &&
            player.y > arena.trap_top() + 2)
            return false;
    return true;
}

/// Opens or shuts the trapdoor's next column.
void move_trap_column(Arena& arena, tss::Machine& machine, bool opening) {
    const int width = 2 * arena.trap_width, first_row = 2 * arena.trap_row;
    const int column = 2 * arena.trap_col + arena.trap_timer[1];
    ++arena.trap_timer[1];
    for (int row = first_row; row < kRows; ++row) {
        const Cell grid{row, column};
        if (opening) {
            write_cell(arena, machine, grid, word_for(arena.backdrop, grid), false);
            continue;
        }
        // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a cell of a small grid
        const std::size_t index = static_cast<std::size_t>(arena.trap_timer[1] - 1 + width * (row - first_row));
        const bool kept = index < arena.trap_words.size();
        write_cell(arena, machine, grid, kept ? arena.trap_words[index] : u16{0}, kept && arena.trap_solid[index]);
    }
}

void step_crusher(Arena& arena, tss::Machine& machine, Crusher& crusher) {
    const int lowest = arena.crusher_lowest(crusher);
    switch (crusher.state) {
        case Crusher::State::Waiting:
            if (crusher.timer > 0) --crusher.timer;
            if (crusher.timer > 0) return;
            for (const Player& player : arena.players) {
                if (!player.in_play() || std::abs(player.x - crusher.middle()) >= 20 || player.y <= 32) continue;
                crusher.state = Crusher::State::Falling;
                crusher.timer = 0;
                queue_sound(arena, sound::kTrap);
                return;
            }
            return;
        case Crusher::State::Falling:
            if (++crusher.timer % 4 != 0) return;
            if (crusher.pos < lowest) {
                put_block_tiles(machine.vdp, crusher.pos, crusher.col, arena.crusher_shaft);
                put_block_tiles(machine.vdp, ++crusher.pos, crusher.col, arena.crusher_head);
            } else {
                crusher.state = Crusher::State::Down;
                crusher.timer = 40;
            }
            return;
        case Crusher::State::Down:
            if (--crusher.timer <= 0) {
                crusher.state = Crusher::State::Rising;
                crusher.timer = 0;
            }
            return;
        case Crusher::State::Rising:
            if (++crusher.timer % 10 != 0) return;
            put_block_tiles(machine.vdp, crusher.pos, crusher.col, arena.backdrop);
            put_block_tiles(machine.vdp, --crusher.pos, crusher.col, arena.crusher_head);
            if (crusher.pos <= 1) {
                crusher.state = Crusher::State::Waiting;
                crusher.timer = 180 + arena.random_below(180);
            }
            return;
    }
}

void uncover_shower_row(Arena& arena, tss::Machine& machine, int row) {
    for (int column = arena.shower_col0; column <= arena.shower_col1; ++column) {
        if (!arena.shower.get(row, column)) continue;
        show_word(machine.vdp, {row, column}, arena.shower_words[row][column]);
        arena.shower.set(row, column, false);
    }
}

}  // namespace

bool press_button(Arena& arena, float x, float y) {
    if (!arena.has_trap() || x < arena.button_x || x >= arena.button_x + 16 || y < arena.button_y ||
        y >= arena.button_y + 16)
        return false;
    if (arena.trap_state != TrapState::Opening) {
        arena.trap_state = arena.trap_state == TrapState::Open ? TrapState::Shutting : TrapState::Opening;
        arena.trap_timer[0] = 0;
        arena.trap_timer[1] = 0;
    }
    queue_sound(arena, sound::kTrap);
    return true;
}

void apply_block_edits(Arena& arena, tss::Machine& machine) {
    if (!arena.has_trap()) return;
    const int width = 2 * arena.trap_width;
    switch (arena.trap_state) {
        case TrapState::Shut: return;
        case TrapState::Opening:
            if (++arena.trap_timer[0] % kTrapColumnFrames != 0) return;
            move_trap_column(arena, machine, true);
            if (arena.trap_timer[1] >= width) {
                arena.trap_state = TrapState::Open;
                arena.trap_timer[0] = kTrapOpenFrames;
            }
            return;
        case TrapState::Open:
            if (--arena.trap_timer[0] <= 0) {
                arena.trap_state = TrapState::Shutting;
                arena.trap_timer[0] = 0;
                arena.trap_timer[1] = 0;
            }
            return;
        case TrapState::Shutting:
            if (++arena.trap_timer[0] % kTrapColumnFrames != 0) return;
            if (!trap_column_clear(arena, 2 * arena.trap_col + arena.trap_timer[1])) return;
            move_trap_column(arena, machine, false);
            if (arena.trap_timer[1] >= width) arena.trap_state = TrapState::Shut;
            return;
    }
}

void trap_rig(Arena& arena) {
    const int start = kTrapRig.number(-1);
    if (start < 0 || !arena.has_trap() || arena.pause != 0) return;
    const int frame = arena.frame;
    Player& puncher = arena.players[0];
    Player& victim = arena.players[2];
    const bool holding = frame <= start + 23;
    if (frame >= start && frame <= start + 43 && victim.out == 0 && victim.lives > 0 &&
        (holding || victim.y <= arena.trap_top() + 1)) {
        victim.x = arena.trap_left() + static_cast<float>(8 * arena.trap_width);
        victim.vx = 0;
        victim.ride = Ride::OnFoot;
        if (holding) {
            victim.y = arena.trap_top();
            victim.vy = 0;
            victim.on_ground = true;
        }
    }
    if (frame >= start && holding && puncher.out == 0 && puncher.lives > 0) {
        puncher.x = arena.button_x - 7;
        puncher.y = arena.button_y + 16;
        puncher.vx = puncher.vy = 0;
        puncher.facing = 1;
        puncher.on_ground = true;
        puncher.ride = Ride::OnFoot;
    }
    if (frame == start + 24) {
        puncher.punch = 10;
        press_button(arena, arena.button_x + 8, arena.button_y + 8);
        victim.last_toucher = 0;
        victim.touch_frame = frame;
    }
}

void trap_at(Arena& arena) {
    if (kTrapAt.present() && arena.frame == kTrapAt.number() && arena.has_trap())
        press_button(arena, arena.button_x + 8, arena.button_y + 8);
}

void step_crushers(Arena& arena, tss::Machine& machine) {
    for (Crusher& crusher : arena.crushers) step_crusher(arena, machine, crusher);
}

void cover_shower_row(Arena& arena, tss::Machine& machine, int row, u16 word) {
    for (int column = arena.shower_col0; column <= arena.shower_col1; ++column) {
        const Cell grid{row, column};
        if (!name_cell(machine.vdp, grid)) continue;
        const u16 shown = shown_word(machine.vdp, grid);
        const int tile = shown & 0xFF;
        const bool plain = tile == 0 || tile == (word_for(arena.backdrop, grid) & 0xFF);
        const bool covered = arena.shower.get(row, column);
        if (!plain && !covered) continue;  // the shower runs behind whatever stands in the band
        if (!covered) arena.shower_words[row][column] = shown;
        show_word(machine.vdp, grid, word | kShowerFlags);
        arena.shower.set(row, column);
    }
}

void step_shower(Arena& arena, tss::Machine& machine) {
    if (!arena.has_shower()) return;
    switch (arena.shower_state) {
        case ShowerState::Waiting: {
            if (arena.shower_timer - 1 > 0) {
                --arena.shower_timer;
                return;
            }
            arena.shower_state = ShowerState::Warning;
            arena.shower_timer = kShowerWarningFrames;
            if (!kShowerSilent.present() && arena.pause == 0 && !arena.match_over) start_shower_sound(arena, machine);
            return;
        }
        case ShowerState::Warning:
            if (--arena.shower_timer > 0) return;
            arena.shower_state = ShowerState::Falling;
            arena.shower_timer = 0;
            arena.shower_fill = arena.shower_row - 1;
            return;
        case ShowerState::Falling:
            if (++arena.shower_timer % kShowerFillFrames != 0) return;
            if (arena.shower_fill >= arena.shower_row) cover_shower_row(arena, machine, arena.shower_fill, kShowerTile);
            if (++arena.shower_fill < kRows) cover_shower_row(arena, machine, arena.shower_fill, kShowerFront);
            if (arena.shower_fill >= kRows - 1) {
                arena.shower_state = ShowerState::Holding;
                arena.shower_timer = kShowerHoldFrames;
                if (arena.shower_sound) stop_shower_sound(arena, machine);
            }
            return;
        case ShowerState::Holding:
            if (--arena.shower_timer > 0) return;
            arena.shower_state = ShowerState::Receding;
            arena.shower_timer = 0;
            arena.shower_clear = arena.shower_row - 1;
            return;
        case ShowerState::Receding:
            if (++arena.shower_timer % kShowerClearFrames != 0) return;
            if (++arena.shower_clear < kRows) uncover_shower_row(arena, machine, arena.shower_clear);
            if (arena.shower_clear >= kRows - 1) {
                arena.shower_state = ShowerState::Waiting;
                arena.shower_timer = kShowerWaitFrames + arena.random_below(kShowerWaitFrames);
            }
            return;
    }
}

}  // namespace game
