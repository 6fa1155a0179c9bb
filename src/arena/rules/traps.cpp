/*
 * Runs the level's trapdoor, crushers and shower, each a small state machine with its own timers.
 * The door's cells change on the screen and in the solid grid together, through write_cell.
 * press_button only sets the door's state and counters; apply_block_edits then moves the door
 * column by column. The shower keeps the words it paints over in shower_words, with the shower
 * grid marking which of them are valid, and puts them back as it recedes. trap_rig and trap_at
 * work the door from switches at a chosen frame.
 */
#include "arena/rules/traps.h"

#include <cmath>

#include "arena/name_table.h"
#include "arena/rom_layout.h"
#include "arena/rules/physics.h"
#include "base/switch.h"

namespace game {
namespace {

using Crusher = Arena::Crusher;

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

// Tells whether the door may shut a column. The band reaches 6 pixels past both sides of the
// 8-pixel column, to allow for a body's width. A fighter standing on the door, no lower than 2
// below trap_top, does not count.
bool trap_column_clear(const Arena& arena, int column) {
    const float left = column_left(column);
    for (const Arena::Player& player : arena.players)
        if (player.present() && player.out == 0 && player.x > left - 6 && player.x < left + 14 &&
            player.y > arena.trap_top() + 2)
            return false;
    return true;
}

/// Opens or shuts the trapdoor's next column.
void move_trap_column(Arena& arena, tss::Machine& machine, bool opening) {
    const int width = 2 * arena.trap_width, first_row = 2 * arena.trap_row;
    // The column is taken before the counter goes up, which is why the index below subtracts 1.
    // With a width of 4, the second column and third row give 2 - 1 + 4 * 2 = 9.
    const int column = 2 * arena.trap_col + arena.trap_timer[1];
    ++arena.trap_timer[1];
    // The rows run from the door to the bottom of the grid, so opening leaves an open shaft and
    // shutting also puts back whatever stood below the door.
    for (int row = first_row; row < kRows; ++row) {
        const Cell grid{row, column};
        if (opening) {
            write_cell(arena, machine, grid, word_for(arena.rom_block(rom_layout::kPlainBackdrop), grid), false);
            continue;
        }
        // The round start kept the word and solidity of every cell of the door, row by row.
        // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a cell of a small grid
        const std::size_t index = static_cast<std::size_t>(arena.trap_timer[1] - 1 + width * (row - first_row));
        write_cell(arena, machine, grid, arena.trap_words[index], arena.trap_solid[index] != 0);
    }
}

void step_crusher(Arena& arena, tss::Machine& machine, Crusher& crusher) {
    const int lowest = arena.crusher_lowest(crusher);
    switch (crusher.state) {
        case Crusher::State::Waiting:
            // A timer that reaches 0 in this frame goes straight on to look for a player, and
            // later frames keep looking until one comes within 20 pixels of the middle.
            if (crusher.timer > 0) --crusher.timer;
            if (crusher.timer > 0) return;
            for (const Arena::Player& player : arena.players) {
                if (!player.in_play() || std::abs(player.x - crusher.middle()) >= 20 || player.y <= 32) continue;
                crusher.state = Crusher::State::Falling;
                crusher.timer = 0;
                arena.queue_sound(sound::kTrap);
                return;
            }
            return;
        case Crusher::State::Falling:
            if (++crusher.timer % 4 != 0) return;
            if (crusher.pos < lowest) {
                // The shaft goes over the head's old row before pos moves on, then the head is
                // drawn one row lower. Raising pos first would leave the old head on the screen.
                Arena::put_block_tiles(machine, crusher.pos, crusher.col, arena.crusher_shaft);
                Arena::put_block_tiles(machine, ++crusher.pos, crusher.col, arena.crusher_head);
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
            Arena::put_block_tiles(machine, crusher.pos, crusher.col, arena.rom_block(rom_layout::kPlainBackdrop));
            Arena::put_block_tiles(machine, --crusher.pos, crusher.col, arena.crusher_head);
            if (crusher.pos <= 1) {
                crusher.state = Crusher::State::Waiting;
                crusher.timer = 180 + arena.random_below(180);
            }
            return;
    }
}

void uncover_shower_row(Arena& arena, tss::Machine& machine, int row) {
    for (int column = arena.shower_col0; column <= arena.shower_col1; ++column) {
        // An unmarked cell has no valid kept word: it was not covered, or write_cell has put a
        // block there since.
        if (!arena.shower.get(row, column)) continue;
        show_word(machine.vdp, {row, column}, arena.shower_words[row][column]);
        arena.shower.set(row, column, false);
    }
}

}  // namespace

bool Arena::press_button(float x, float y) {
    if (!has_trap() || x < button_x || x >= button_x + 16 || y < button_y || y >= button_y + 16) return false;
    // A press while the door opens changes nothing but still sounds and returns true. A shutting
    // door goes back to opening, from its first column, since the column counter starts at 0
    // again.
    if (trap_state != TrapState::Opening) {
        trap_state = trap_state == TrapState::Open ? TrapState::Shutting : TrapState::Opening;
        trap_timer[0] = 0;
        trap_timer[1] = 0;
    }
    queue_sound(sound::kTrap);
    return true;
}

void Arena::apply_block_edits(tss::Machine& machine) {
    if (!has_trap()) return;
    const int width = 2 * trap_width;
    switch (trap_state) {
        case TrapState::Shut: return;
        case TrapState::Opening:
            // One column moves every third frame: a trap_width of 2 makes four columns, open after
            // 12 frames.
            if (++trap_timer[0] % kTrapColumnFrames != 0) return;
            move_trap_column(*this, machine, true);
            if (trap_timer[1] >= width) {
                trap_state = TrapState::Open;
                trap_timer[0] = kTrapOpenFrames;
            }
            return;
        case TrapState::Open:
            if (--trap_timer[0] <= 0) {
                trap_state = TrapState::Shutting;
                trap_timer[0] = 0;
                trap_timer[1] = 0;
            }
            return;
        case TrapState::Shutting:
            if (++trap_timer[0] % kTrapColumnFrames != 0) return;
            // A fighter in the way holds up this column without losing count: trap_timer[1] stays,
            // and the test comes round again three frames later.
            if (!trap_column_clear(*this, 2 * trap_col + trap_timer[1])) return;
            move_trap_column(*this, machine, false);
            if (trap_timer[1] >= width) trap_state = TrapState::Shut;
            return;
    }
}

// Sets up a repeatable scene at the frame the switch names. Player 2 is held on the middle of the
// door and player 0 beside the button for 24 frames, start to start + 23, and in the next one the
// button is pressed. For 20 frames from then, the victim is kept over the middle while no lower
// than 1 below the door's top.
void Arena::trap_rig() {
    const int start = kTrapRig.number(-1);
    if (start < 0 || !has_trap() || pause != 0) return;
    const int frame = this->frame;
    Player& puncher = players[0];
    Player& victim = players[2];
    const bool holding = frame <= start + 23;
    if (frame >= start && frame <= start + 43 && victim.out == 0 && victim.lives > 0 &&
        (holding || victim.y <= trap_top() + 1)) {
        victim.x = trap_left() + static_cast<float>(8 * trap_width);
        victim.vx = 0;
        victim.ride = Ride::OnFoot;
        if (holding) {
            victim.y = trap_top();
            victim.vy = 0;
            victim.on_ground = true;
        }
    }
    if (frame >= start && holding && puncher.out == 0 && puncher.lives > 0) {
        puncher.x = button_x - 7;
        puncher.y = button_y + 16;
        puncher.vx = puncher.vy = 0;
        puncher.facing = 1;
        puncher.on_ground = true;
        puncher.ride = Ride::OnFoot;
    }
    if (frame == start + 24) {
        puncher.punch = 10;
        press_button(button_x + 8, button_y + 8);
        victim.last_toucher = 0;
        victim.touch_frame = frame;
    }
}

void Arena::trap_at() {
    if (kTrapAt.present() && frame == kTrapAt.number() && has_trap()) press_button(button_x + 8, button_y + 8);
}

void Arena::step_crushers(tss::Machine& machine) {
    for (Crusher& crusher : crushers) step_crusher(*this, machine, crusher);
}

void Arena::cover_shower_row(tss::Machine& machine, int row, u16 word) {
    for (int column = shower_col0; column <= shower_col1; ++column) {
        u16 shown = 0;
        if (!name_cell(machine, row, column, shown, false)) continue;
        const int tile = shown & 0xFF;
        // Compares the tile's low byte alone, so a backdrop cell with other flag bits still counts
        // as plain.
        const bool plain = tile == 0 || tile == (word_for(rom_block(rom_layout::kPlainBackdrop), {row, column}) & 0xFF);
        const bool covered = shower.get(row, column);
        if (!plain && !covered) continue;  // the shower runs behind whatever stands in the band
        // Kept on the first covering alone. A row is painted twice, as front and then as water,
        // and the second pass would keep the shower's own tile.
        if (!covered) shower_words[row][column] = shown;
        u16 covering = word | kShowerFlags;
        name_cell(machine, row, column, covering, true);
        shower.set(row, column);
    }
}

void Arena::step_shower(tss::Machine& machine) {
    if (!has_shower()) return;
    switch (shower_state) {
        case ShowerState::Waiting: {
            if (shower_timer - 1 > 0) {
                --shower_timer;
                return;
            }
            shower_state = ShowerState::Warning;
            shower_timer = kShowerWarningFrames;
            if (!kShowerSilent.present() && pause == 0 && !match_over) start_shower_sound(machine);
            return;
        }
        case ShowerState::Warning:
            if (--shower_timer > 0) return;
            shower_state = ShowerState::Falling;
            shower_timer = 0;
            // One row above the band, so the first step paints just the front at shower_row; the
            // next turns that row to water and moves the front down.
            shower_fill = shower_row - 1;
            return;
        case ShowerState::Falling:
            if (++shower_timer % kShowerFillFrames != 0) return;
            if (shower_fill >= shower_row) cover_shower_row(machine, shower_fill, kShowerTile);
            if (++shower_fill < kRows) cover_shower_row(machine, shower_fill, kShowerFront);
            // The last row keeps the front tile, and the sound ends here, before the water draws
            // back.
            if (shower_fill >= kRows - 1) {
                shower_state = ShowerState::Holding;
                shower_timer = kShowerHoldFrames;
                if (shower_sound) stop_shower_sound(machine);
            }
            return;
        case ShowerState::Holding:
            if (--shower_timer > 0) return;
            shower_state = ShowerState::Receding;
            shower_timer = 0;
            shower_clear = shower_row - 1;
            return;
        case ShowerState::Receding:
            if (++shower_timer % kShowerClearFrames != 0) return;
            if (++shower_clear < kRows) uncover_shower_row(*this, machine, shower_clear);
            if (shower_clear >= kRows - 1) {
                shower_state = ShowerState::Waiting;
                shower_timer = kShowerWaitFrames + random_below(kShowerWaitFrames);
            }
            return;
    }
}

}  // namespace game
