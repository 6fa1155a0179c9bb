#include "arena/rules/traps.h"

#include <cmath>

#include "arena/name_table.h"
#include "arena/rules/physics.h"
#include "base/switch.h"

namespace arena {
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
void write_cell(Field& field, tss::Machine& machine, Cell grid, u16 word, bool solid) {
    show_word(machine.vdp, grid, word);
    field.solid.set(grid.row, grid.column, solid);
    field.shower.covered.set(grid.row, grid.column, false);
}

bool trap_column_clear(const Arena& arena, int column) {
    const Trapdoor& trap = arena.field.trap;
    const float left = column_left(column);
    for (const Player& player : arena.players)
        if (player.present() && player.out == 0 && player.x > left - 6 && player.x < left + 14 &&
            player.y > trap.top() + 2)
            return false;
    return true;
}

/// Opens or shuts the trapdoor's next column.
void move_trap_column(Arena& arena, tss::Machine& machine, bool opening) {
    Field& field = arena.field;
    Trapdoor& trap = field.trap;
    const int width = 2 * trap.width, first_row = 2 * trap.row;
    const int column = 2 * trap.col + trap.columns_done;
    ++trap.columns_done;
    for (int row = first_row; row < kRows; ++row) {
        const Cell grid{row, column};
        if (opening) {
            write_cell(field, machine, grid, word_for(field.backdrop, grid), false);
            continue;
        }
        // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a cell of a small grid
        const std::size_t index = static_cast<std::size_t>(trap.columns_done - 1 + width * (row - first_row));
        const Trapdoor::Cell kept = index < trap.cells.size() ? trap.cells[index] : Trapdoor::Cell{};
        write_cell(field, machine, grid, kept.word, kept.solid);
    }
}

void step_crusher(Arena& arena, tss::Machine& machine, Crusher& crusher) {
    const Field& field = arena.field;
    const int lowest = crusher.col > kBlockColumns - 1 ? 10 : crusher.reach - 1;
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
                put_block_tiles(machine.vdp, crusher.pos, crusher.col, field.crusher_shaft);
                put_block_tiles(machine.vdp, ++crusher.pos, crusher.col, field.crusher_head);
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
            put_block_tiles(machine.vdp, crusher.pos, crusher.col, field.backdrop);
            put_block_tiles(machine.vdp, --crusher.pos, crusher.col, field.crusher_head);
            if (crusher.pos <= 1) {
                crusher.state = Crusher::State::Waiting;
                crusher.timer = 180 + arena.draw_below(180);
            }
            return;
    }
}

void uncover_shower_row(Field& field, tss::Machine& machine, int row) {
    Shower& shower = field.shower;
    for (int column = shower.col0; column <= shower.col1; ++column) {
        if (!shower.covered.get(row, column)) continue;
        show_word(machine.vdp, {row, column}, shower.words[row][column]);
        shower.covered.set(row, column, false);
    }
}

}  // namespace

bool press_button(Arena& arena, float x, float y) {
    Trapdoor& trap = arena.field.trap;
    if (!trap.exists() || x < trap.button_x || x >= trap.button_x + 16 || y < trap.button_y || y >= trap.button_y + 16)
        return false;
    if (trap.state != Trapdoor::State::Opening) {
        trap.state = trap.state == Trapdoor::State::Open ? Trapdoor::State::Shutting : Trapdoor::State::Opening;
        trap.timer = 0;
        trap.columns_done = 0;
    }
    queue_sound(arena, sound::kTrap);
    return true;
}

void apply_block_edits(Arena& arena, tss::Machine& machine) {
    Trapdoor& trap = arena.field.trap;
    if (!trap.exists()) return;
    const int width = 2 * trap.width;
    switch (trap.state) {
        case Trapdoor::State::Shut: return;
        case Trapdoor::State::Opening:
            if (++trap.timer % kTrapColumnFrames != 0) return;
            move_trap_column(arena, machine, true);
            if (trap.columns_done >= width) {
                trap.state = Trapdoor::State::Open;
                trap.timer = kTrapOpenFrames;
            }
            return;
        case Trapdoor::State::Open:
            if (--trap.timer <= 0) {
                trap.state = Trapdoor::State::Shutting;
                trap.timer = 0;
                trap.columns_done = 0;
            }
            return;
        case Trapdoor::State::Shutting:
            if (++trap.timer % kTrapColumnFrames != 0) return;
            if (!trap_column_clear(arena, 2 * trap.col + trap.columns_done)) return;
            move_trap_column(arena, machine, false);
            if (trap.columns_done >= width) trap.state = Trapdoor::State::Shut;
            return;
    }
}

void trap_rig(Arena& arena) {
    const int start = kTrapRig.number(-1);
    const Trapdoor& trap = arena.field.trap;
    if (start < 0 || !trap.exists() || arena.pause != 0) return;
    const int frame = arena.frame;
    Player& puncher = arena.players[0];
    Player& victim = arena.players[2];
    const bool holding = frame <= start + 23;
    if (frame >= start && frame <= start + 43 && victim.out == 0 && victim.lives > 0 &&
        (holding || victim.y <= trap.top() + 1)) {
        victim.x = trap.left() + static_cast<float>(8 * trap.width);
        victim.vx = 0;
        victim.ride = Ride::OnFoot;
        if (holding) {
            victim.y = trap.top();
            victim.vy = 0;
            victim.on_ground = true;
        }
    }
    if (frame >= start && holding && puncher.out == 0 && puncher.lives > 0) {
        puncher.x = trap.button_x - 7;
        puncher.y = trap.button_y + 16;
        puncher.vx = puncher.vy = 0;
        puncher.facing = 1;
        puncher.on_ground = true;
        puncher.ride = Ride::OnFoot;
    }
    if (frame == start + 24) {
        puncher.punch = 10;
        press_button(arena, trap.button_x + 8, trap.button_y + 8);
        victim.last_toucher = 0;
        victim.touch_frame = frame;
    }
}

void trap_at(Arena& arena) {
    const Trapdoor& trap = arena.field.trap;
    if (kTrapAt.present() && arena.frame == kTrapAt.number() && trap.exists())
        press_button(arena, trap.button_x + 8, trap.button_y + 8);
}

void step_crushers(Arena& arena, tss::Machine& machine) {
    for (Crusher& crusher : arena.field.crushers) step_crusher(arena, machine, crusher);
}

void cover_shower_row(Arena& arena, tss::Machine& machine, int row, u16 word) {
    Field& field = arena.field;
    Shower& shower = field.shower;
    for (int column = shower.col0; column <= shower.col1; ++column) {
        const Cell grid{row, column};
        if (!name_cell(machine.vdp, grid)) continue;
        const u16 shown = shown_word(machine.vdp, grid);
        const int tile = shown & 0xFF;
        const bool plain = tile == 0 || tile == (word_for(field.backdrop, grid) & 0xFF);
        const bool covered = shower.covered.get(row, column);
        if (!plain && !covered) continue;  // the shower runs behind whatever stands in the band
        if (!covered) shower.words[row][column] = shown;
        show_word(machine.vdp, grid, word | kShowerFlags);
        shower.covered.set(row, column);
    }
}

void step_shower(Arena& arena, tss::Machine& machine) {
    Shower& shower = arena.field.shower;
    if (!shower.exists()) return;
    switch (shower.state) {
        case Shower::State::Waiting: {
            if (shower.timer - 1 > 0) {
                --shower.timer;
                return;
            }
            shower.state = Shower::State::Warning;
            shower.timer = kShowerWarningFrames;
            if (!kShowerSilent.present() && arena.pause == 0 && !arena.match.over) start_shower_sound(arena, machine);
            return;
        }
        case Shower::State::Warning:
            if (--shower.timer > 0) return;
            shower.state = Shower::State::Falling;
            shower.timer = 0;
            shower.fill = shower.row - 1;
            return;
        case Shower::State::Falling:
            if (++shower.timer % kShowerFillFrames != 0) return;
            if (shower.fill >= shower.row) cover_shower_row(arena, machine, shower.fill, kShowerTile);
            if (++shower.fill < kRows) cover_shower_row(arena, machine, shower.fill, kShowerFront);
            if (shower.fill >= kRows - 1) {
                shower.state = Shower::State::Holding;
                shower.timer = kShowerHoldFrames;
                if (arena.sound.shower_on) stop_shower_sound(arena, machine);
            }
            return;
        case Shower::State::Holding:
            if (--shower.timer > 0) return;
            shower.state = Shower::State::Receding;
            shower.timer = 0;
            shower.clear = shower.row - 1;
            return;
        case Shower::State::Receding:
            if (++shower.timer % kShowerClearFrames != 0) return;
            if (++shower.clear < kRows) uncover_shower_row(arena.field, machine, shower.clear);
            if (shower.clear >= kRows - 1) {
                shower.state = Shower::State::Waiting;
                shower.timer = kShowerWaitFrames + arena.draw_below(kShowerWaitFrames);
            }
            return;
    }
}

}  // namespace arena
