/*
 * Searches for pad input that wins a level, best guess first. `find_route` restores the most
 * promising situation and tries its next move on a copy of the machine; `add_node` keeps the
 * result unless its place has been seen often enough. `promise_of` ranks situations by progress,
 * in a castle by the distances that `survey_castle` works out beforehand. The helpers share the
 * machine in `Search`, so they judge whatever it was last restored or run to. A win is turned into
 * pads by walking back through the parents.
 */
#include "support/route.h"

#include <algorithm>
#include <map>
#include <queue>
#include <set>
#include <tuple>

#include "core/machine_state.h"
#include "support/level_data.h"
#include "support/player.h"

namespace test {
namespace {

using namespace tss::pad;
namespace entity = ram::entity;

constexpr int kMoveFrames = 12;
constexpr int kTriesInOnePlace = 3;  ///< Creatures move, so a place is worth another look.
constexpr int kTriesNearGoal = 6;
constexpr int kJumpBlocks = 4;
constexpr int kGround = 4, kBreakable = 6;  ///< Kinds of block.
constexpr int kPlaceSize = 16;
constexpr u8 kBossKind = 0x1C, kGoalKind = 0x44, kGoalRecord = 0x84;
constexpr u16 kGoalSlot = ram::kGeneralSlots - entity::kSize;
constexpr int kBossHits = 2;  ///< Offset in his record.

/// Sideways moves are for a rightward stage; a leftward one mirrors them.
constexpr auto kMoves = std::to_array<u8>({
    kRight,
    kRight | kButton1,
    kRight | kButton2,
    kRight | kButton1 | kButton2,
    kRight | kDown,
    kRight | kUp,
    kDown,
    kUp,
    kButton1,
    kLeft,
    kLeft | kButton1,
    kLeft | kButton2,
    kLeft | kButton1 | kButton2,
    kLeft | kDown,
    kLeft | kUp,
    0,
});

struct Point {
    int x, y;
};

/// A situation that has been reached. Its state is dropped once every move has been tried from it.
struct Node {
    std::unique_ptr<tss::MachineState> state;
    int parent = -1;
    Bytes pads;  ///< From the parent to here.
    int promise = 0;
    std::size_t next_move = 0;
};

using Place = std::tuple<int, int, int, int>;

struct Search {
    std::unique_ptr<tss::Machine> machine;
    std::vector<Node> nodes;
    std::priority_queue<std::pair<int, int>> open;  ///< Promise and node; of equals the newest comes first.
    std::map<Place, int> visits;
    std::set<Place> outcomes;                          ///< By parent, so that moves with the same result count once.
    std::map<std::pair<int, int>, int> steps_to_goal;  ///< In a castle, by block column and row.
    int frames = 0;
};

bool has_flag(const tss::Machine& machine, u8 flag) { return machine.ram_at(ram::kLevelScrollFlags) & flag; }

bool in_castle(const tss::Machine& machine) {
    return has_flag(machine, ram::scroll::kVertical) && !has_flag(machine, ram::scroll::kDown);
}

// The page bytes are signed and count opposite ways: X 10 with page 1 is at -246 and with page
// 0xFF at 266, while Y 10 with page 1 is at 202.
Point on_view(const tss::Machine& machine, u16 record) {
    const auto byte = [&](int offset) { return machine.ram_at(record + offset); };
    return {byte(entity::kX) - 256 * static_cast<s8>(byte(entity::kPageX)),
            byte(entity::kY) + 192 * static_cast<s8>(byte(entity::kPageY))};
}

Point in_level(const tss::Machine& machine) {
    // Scroll places are in sixteenths of a pixel. Screen column 2, a place of 0x400 and a hero at
    // 100 give 512 + 64 + 100 = 676.
    const auto pixels = [&](u16 place) { return machine.ram_word(place) / 16; };
    // Once a level that goes down no longer scrolls down, the row limit stands in for the screen
    // row.
    const bool past_shaft =
        has_flag(machine, ram::scroll::kDown) && !(machine.ram_at(ram::kScrollFlags) & ram::scroll::kDown);
    const int row = machine.ram_at(past_shaft ? ram::kRowLimit : ram::kScreenRow);
    const Point hero = on_view(machine, ram::kHero);
    return {256 * machine.ram_at(ram::kScreenColumn) + pixels(ram::kPlaceInScreenX) + hero.x,
            192 * row + pixels(ram::kPlaceInScreenY) + hero.y};
}

/// Those beside the hero, where breaking one opens a new way from the same place.
int breakable_cells(const tss::Machine& machine) {
    const Point hero = on_view(machine, ram::kHero);
    // The added 512 and 448 are two whole turns of the 256 by 224 pixel name table. They keep the
    // sums from going negative for a hero a little off the view, and the remainders below cancel
    // them.
    const int column = (hero.x - machine.ram_at(ram::kScrollXPixel) + 512) / kPlaceSize * kPlaceSize / 8;
    const int row = (hero.y + machine.ram_at(ram::kScrollYPixel) + 448) / kPlaceSize * kPlaceSize / 8;
    int count = 0;
    for (int y = row; y < row + 5; ++y)
        for (int x = column - 2; x < column + 6; ++x)
            count += machine.ram_word(ram::kNameTableCopy + y % 28 * 64 + x % 32 * 2) >> 13 >= kBreakable;
    return count;
}

/// 0 until the goal or the boss has come; then it grows with each blow that he has taken.
int deeds(const tss::Machine& machine) {
    const u8 kind = machine.ram_at(kGoalSlot);
    // A boss with two hits gives 3; a goal whose byte is 0 gives 2.
    return kind == 0 ? 0 : 1 + machine.ram_at(kGoalSlot + kBossHits) + (kind != kBossKind);
}

/// The block of the first boss or goal in a castle's lists.
std::optional<std::pair<int, int>> castle_goal(const tss::Machine& machine) {
    const int across = machine.ram_at(ram::kLastColumn), down = machine.ram_at(ram::kRowLimit);
    // Rooms are numbered row by row. With 4 across, an object at X 0x58, Y 0x30 in room 6 is in
    // block (2 * 16 + 5, 12 + 3) = (37, 15).
    for (int room = 0; room < across * down; ++room) {
        const u8* list = &machine.rom[word_at(machine.rom, machine.ram_word(ram::kObjectTable) + 2 * room)];
        // The first byte counts records of four bytes, or is `kGoalRecord` for a single one; other
        // values from 0x80 up are taken as an empty list.
        const int count = list[0] == kGoalRecord ? 1 : list[0] < 0x80 ? list[0] : 0;
        for (const u8* object = list + 1; object < list + 1 + 4 * count; object += 4)
            if (object[0] == kBossKind || object[0] == kGoalKind)
                return std::pair{room % across * 16 + object[2] / 16, room / across * 12 + object[1] / 16};
    }
    return std::nullopt;
}

// The kind is the top three bits of a tile word, and the upper left tile speaks for the whole
// block.
int block_kind(const tss::Machine& machine, int x, int y) { return level_word(machine, 2 * x, 2 * y) >> 13; }

/// Whether the hero can get up into a block: it is a ladder, or within a jump of the ground.
bool can_rise_to(const tss::Machine& machine, int x, int y, int height) {
    const u8 ladder = machine.ram_at(ram::kLevel) == 16 ? 0x52 : 0xE2;
    // Looks down from the block. A ladder counts in its own column, ground also one column to
    // either side, but only with a lower kind above it, so that there is a top to stand on.
    for (int below = y; below <= y + kJumpBlocks && below < height; ++below) {
        if (level_word(machine, 2 * x, 2 * below) ==
            block_word(machine.rom, machine.ram_word(ram::kBlockTable), ladder, 0))
            return true;
        for (int beside = std::max(x - 1, 0); beside <= x + 1; ++beside)
            if (below > y && block_kind(machine, beside, below) >= kGround &&
                block_kind(machine, beside, below - 1) < kGround)
                return true;
    }
    return false;
}

/// Floods the castle backwards from its goal, through all that is open or can be broken.
void survey_castle(Search& search) {
    const tss::Machine& machine = *search.machine;
    const auto goal = castle_goal(machine);
    // Without a goal the map stays empty, and `promise_of` then takes the same 10,000 off wherever
    // the hero stands.
    if (!goal) return;
    const int width = 16 * machine.ram_at(ram::kLastColumn), height = 12 * machine.ram_at(ram::kRowLimit);
    search.steps_to_goal[*goal] = 0;
    // Breadth first, so the first count given to a block is the smallest; `try_emplace` keeps
    // later ones from replacing it or queuing the block again.
    for (std::queue<std::pair<int, int>> front{{*goal}}; !front.empty(); front.pop()) {
        const auto [x, y] = front.front();
        for (const std::pair<int, int>& next : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
            if (next.first < 0 || next.first >= width || next.second < 0 || next.second >= height) continue;
            const int kind = block_kind(machine, next.first, next.second);
            // The flood runs from the goal, but the hero comes the other way. Kinds 4 and 5 stop
            // him, 6 and up can be broken, and a neighbour below counts only if he can rise from
            // there. Falling needs no check.
            if ((kind >= kGround && kind < kBreakable) || (next.second > y && !can_rise_to(machine, x, y, height)))
                continue;
            if (search.steps_to_goal.try_emplace(next, search.steps_to_goal[{x, y}] + 1).second) front.push(next);
        }
    }
}

// Higher is better. In a castle, a place 5 steps from the goal that is reached for the second time
// gets -40 - 80 = -120.
int promise_of(const Search& search, int earlier_visits) {
    const tss::Machine& machine = *search.machine;
    const Point here = in_level(machine);
    int promise = -40 * earlier_visits;
    if (in_castle(machine)) {
        const auto steps = search.steps_to_goal.find({(here.x + 8) / 16, (here.y + 16) / 16});
        promise -= steps == search.steps_to_goal.end() ? 10'000 : 16 * steps->second;
    } else if (has_flag(machine, ram::scroll::kDown)) {
        // Depth pays while the shaft scrolls down; after that the bonus of 400 and the weight on X
        // turn the search to the right.
        promise += 2 * here.y + (machine.ram_at(ram::kScrollFlags) & ram::scroll::kDown ? 0 : 400 + 3 * here.x);
    } else {
        promise += has_flag(machine, ram::scroll::kLeft) ? -here.x : here.x;
    }
    if (const int done = deeds(machine)) {
        const Point goal = on_view(machine, kGoalSlot), hero = on_view(machine, ram::kHero);
        // A deed weighs as much as 500 pixels sideways, so a blow struck is worth moving away for;
        // distance then orders situations with equal deeds.
        promise += 1000 * done - 2 * std::abs(goal.x - hero.x) - std::abs(goal.y - 8 - hero.y);
    }
    return promise;
}

void add_node(Search& search, int parent, Bytes pads) {
    const tss::Machine& machine = *search.machine;
    const Point here = in_level(machine);
    const int fall = static_cast<s8>(hero_byte(machine, entity::kSpeedY + 1));
    // The score byte stays below 1024, so it cannot pass for a change of falling speed. A move
    // that ends like an earlier one from the same parent must not use up a visit.
    if (!search.outcomes.emplace(parent, here.x, here.y, 1024 * fall + machine.ram_at(ram::kScore)).second) return;
    // On a ladder four heights within a block count apart, as 2 to 5, so that a short climb is not
    // taken for staying put. Otherwise rising is 1 and the rest 0.
    const int manner = hero_byte(machine, entity::kState) == hero_state::kClimbing ? 2 + here.y / 4 % 4 : fall < 0;
    const int broken = breakable_cells(machine) + 1024 * deeds(machine);
    int& visits = search.visits[{here.x / kPlaceSize, here.y / kPlaceSize, manner, broken}];
    if (visits == (deeds(machine) ? kTriesNearGoal : kTriesInOnePlace)) return;
    // `visits++` hands over the number of earlier visits, so the first one costs nothing.
    Node node{std::make_unique<tss::MachineState>(), parent, std::move(pads), promise_of(search, visits++)};
    tss::capture_state(machine, *node.state);
    // The index is the size before the node is added, so this has to come before the `push_back`.
    search.open.emplace(node.promise, static_cast<int>(search.nodes.size()));
    search.nodes.push_back(std::move(node));
}

// Flipping both bits swaps left and right; with neither held it would press both, hence the test.
u8 mirrored(u8 pads) { return pads & (kLeft | kRight) ? pads ^ (kLeft | kRight) : pads; }

enum class Outcome { Alive, Failed, Won };

/// Makes a move and then waits out whatever holds the hero, pressing on through text.
Outcome try_move(Search& search, u8 move, Bytes& pads) {
    tss::Machine& machine = *search.machine;
    if (has_flag(machine, ram::scroll::kLeft)) move = mirrored(move);
    // True unless he is rising. Both buttons are then let go for the first frame, so that the move
    // presses them anew; a hero on his way up may keep button 1 down.
    const bool jump_afresh = hero_byte(machine, entity::kSpeedY + 1) < 0x80;
    for (int frame = 0;; ++frame, ++search.frames) {
        const ram::Mode mode = ram::mode_of(machine.ram_at(ram::kGameState));
        const u8 state = hero_byte(machine, entity::kState);
        if (mode == ram::Mode::LevelWon) return Outcome::Won;
        const bool talking = mode == ram::Mode::TextBox || mode == ram::Mode::Interlude;
        if (state == hero_state::kDying || (mode != ram::Mode::Play && !talking)) return Outcome::Failed;
        // A state above `kDying` prolongs the move past its 12 frames until he answers the pad
        // again, whereas `kDying` itself has already failed it.
        if (!talking && state < hero_state::kDying && frame >= kMoveFrames) return Outcome::Alive;

        u8 held = move;
        if (frame == 0) held &= jump_afresh ? ~(kButton1 | kButton2) : ~kButton2;
        // Lets go on one frame in eight, so that the text gets fresh presses.
        if (talking) held = frame % 8 ? kButton2 : 0;
        // Frames spent waiting are recorded too, since the route has to replay frame for frame.
        pads.push_back(held);
        hold(machine, held);
    }
}

Bytes route_to(const Search& search, int index, Bytes tail) {
    // Ends at the root, whose parent is -1 and whose own pads are empty.
    for (; index >= 0; index = search.nodes[index].parent)
        tail.insert(tail.begin(), search.nodes[index].pads.begin(), search.nodes[index].pads.end());
    return tail;
}

}  // namespace

std::optional<Bytes> find_route(const tss::Machine& machine, int budget) {
    Search search;
    search.machine = std::make_unique<tss::Machine>(machine);
    search.machine->quiet = true;
    if (in_castle(machine)) survey_castle(search);
    add_node(search, -1, {});
    // The budget is looked at between moves, so the last one may run past it.
    while (!search.open.empty() && search.frames < budget) {
        const int index = search.open.top().second;
        // The reference holds only until `add_node` grows the vector, so the node is finished with
        // before the move is tried.
        Node& node = search.nodes[index];
        tss::restore_state(*search.machine, *node.state);
        const u8 move = kMoves[node.next_move];
        // A node stays queued until its moves are used up, so a better child can interrupt it and
        // it resumes later. It has to be popped before `add_node` can put another on top. Its pads
        // and parent stay for `route_to`.
        if (++node.next_move == kMoves.size()) {
            node.state.reset();
            search.open.pop();
        }
        Bytes pads;
        const Outcome outcome = try_move(search, move, pads);
        if (outcome == Outcome::Won) return route_to(search, index, std::move(pads));
        if (outcome == Outcome::Alive) add_node(search, index, std::move(pads));
    }
    return std::nullopt;
}

}  // namespace test
