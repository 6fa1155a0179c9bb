#include "game/spawn.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/bytes.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "render/level_records.h"

namespace game {
namespace {

namespace entity = ram::entity;
using Record = std::span<u8, entity::kSize>;
using RecordCopy = std::array<u8, entity::kSize>;

const base::Switch kReach{"VO_SPAWN_W"};
const base::Switch kDebug{"VO_SPAWN_DEBUG"};

constexpr u16 kScrollingLoader = 0x6F48;
constexpr u8 kRequestPending = 0x80;
constexpr u8 kScreenNumberMask = 0x7F;
constexpr u8 kKindMask = 0x7F;
constexpr u8 kDefeatedKind = 0x2B;
constexpr u8 kFlameKind = 0x3D;
constexpr int kPage = tss::kScreenWidth;
constexpr int kColumn = 8;
constexpr int kColumns = kPage / kColumn;
constexpr int kWidestEntity = 32;

Record record_at(tss::Machine& machine, u16 address) {
    return Record{&machine.ram_at(address - address % entity::kSize), entity::kSize};
}

u16 general_slot(int index) { return ram::kGeneralSlots + index * entity::kSize; }
u8 kind_of(std::span<const u8> record) { return record[entity::kKind] & kKindMask; }
bool is_free(tss::Machine& machine, u16 slot) { return record_at(machine, slot)[entity::kKind] == 0; }

void clear(Record record) {
    std::ranges::fill(record, 0);
    record[entity::kAnimationTimer] = 1;
}

/// 0 when all are in use.
u16 free_general_slot(tss::Machine& machine) {
    for (int index = 0; index < entity::kGeneralCount; ++index) {
        if (is_free(machine, general_slot(index))) return general_slot(index);
    }
    return 0;
}

// ---- Placing

/// The screen whose entities the game will load next.
struct NextScreen {
    u8 number = 0;
    int left = 0;  ///< its left edge, in the view's x
    u8 page = 0;   ///< the page that the game will give its entities
};

/// None when the level ends first, or does not simply run sideways.
std::optional<NextScreen> find_next_screen(const tss::Machine& machine) {
    namespace scroll = ram::scroll;
    const u8 ways = machine.ram_at(ram::kScrollFlags) &
                    (scroll::kDown | scroll::kUp | scroll::kLeft | scroll::kRight | scroll::kVertical);
    if (machine.ram_at(ram::kLoadBelow) != 0) return std::nullopt;

    const int loaded = machine.ram_at(ram::kObjectRequest);
    const int screen_column = machine.ram_at(ram::kScreenColumn);
    const int tile_column = machine.ram_word(ram::kPlaceInScreenX) / 0x80;
    const u8 scrolled = machine.ram_at(ram::kScrollXPixel) - machine.ram_at(ram::kNewEntityXOffset);
    // The pixel scroll wraps every screen. The column counter tells whether it has just done so ahead of the load.
    const auto agree = [](int pixels, int columns) { return std::abs(pixels - columns * kColumn) <= 2 * kColumn; };

    if (ways == scroll::kRight) {
        const bool exists = screen_column + (tile_column == 0 ? 1 : 2) <= machine.ram_at(ram::kLastColumn);
        if (exists && agree(scrolled, (kColumns - tile_column) % kColumns)) {
            return NextScreen{static_cast<u8>((loaded + 1) & kScreenNumberMask), kPage + scrolled, entity::kPageRight};
        }
    }
    if (ways == scroll::kLeft) {
        const int to_go = kPage - static_cast<u8>(scrolled - kColumn);  // leftward, the load comes a column late
        if (static_cast<s8>(screen_column) > 0 && agree(to_go, tile_column)) {
            const int left = kColumn - to_go - kPage;
            return NextScreen{static_cast<u8>((loaded - 1) & kScreenNumberMask), left, entity::kPageLeft};
        }
    }
    return std::nullopt;
}

struct Placing {
    SpawnState& spawn;
    tss::Machine& machine;
    NextScreen screen;
    int reach;
};

/// Places the entity when it has come within reach, and says whether it did.
bool place(Placing& placing, EarlyEntity& early, const render::ObjectEntry& object, u16 slot) {
    const int x = placing.screen.left + object.x;
    const bool on_its_page = static_cast<u8>(-base::floor_div(x, kPage)) == placing.screen.page;
    if (slot == 0 || !on_its_page || x < -placing.reach || x >= kPage + placing.reach) return false;

    const Record record = record_at(placing.machine, slot);
    clear(record);
    record[entity::kKind] = object.kind;
    record[entity::kData] = object.parameter;
    record[entity::kPageX] = placing.screen.page;
    record[entity::kXFraction] = placing.machine.ram_at(ram::kScrollX);
    record[entity::kX] = static_cast<u8>(x);
    record[entity::kY] = object.y;

    early = {EarlyEntity::kWaiting, slot};
    placing.spawn.active = 1;
    placing.spawn.screen = placing.screen.number;
    if (kDebug.present()) {
        base::trace("spawn: frame %u: screen %d early: entry %02x y %d x %d data %d in %04x\n",
                    static_cast<unsigned>(placing.machine.frame), placing.screen.number, object.kind, object.y,
                    object.x, object.parameter, slot);
    }
    return true;
}

/// The slot that the game would use for a control record's entity; 0 while it is in use.
u16 free_fixed_slot(tss::Machine& machine, u8 tag) {
    if (!(tag & 1)) return is_free(machine, ram::kGoalSlot) ? ram::kGoalSlot : 0;
    for (const u16 slot : {ram::kFixedSlots + 0, ram::kFixedSlots + entity::kSize}) {
        if (is_free(machine, slot)) return slot;
    }
    return 0;
}

/// The entities of the fixed slots are placed for good and in order, since the game's walk will begin after them.
void place_fixed(Placing& placing, int list, int count_byte) {
    int offset = list;
    for (EarlyEntity& early : placing.spawn.fixed) {
        if (offset == count_byte) return;
        const render::ControlRecord entry = render::read_control_record(placing.machine.rom, offset);
        offset += entry.length;
        if (early.status != EarlyEntity::kUnplaced) continue;
        if (entry.type != render::ControlRecord::Type::Object) return;
        if (!place(placing, early, entry.object, free_fixed_slot(placing.machine, entry.tag))) return;
        placing.spawn.after_fixed = static_cast<u16>(offset);  // the lists' bank is seen at its own offsets
    }
}

void place_plain(Placing& placing, int count_byte) {
    const ByteSpan rom = placing.machine.rom;
    const int count = std::min<int>(base::byte_at(rom, count_byte), entity::kGeneralCount);
    for (int index = 0; index < count; ++index) {
        EarlyEntity& early = placing.spawn.plain[index];
        if (early.status != EarlyEntity::kUnplaced) continue;
        const auto object = render::read_object_entry(rom, count_byte + 1 + index * render::kObjectEntryBytes);
        place(placing, early, object, free_general_slot(placing.machine));
    }
}

void place_screen(Placing placing) {
    const ByteSpan rom = placing.machine.rom;
    const int list =
        render::object_list_offset(rom, placing.machine.ram_word(ram::kObjectTable), placing.screen.number);
    const int count_byte = render::skip_control_records(rom, list);
    for (int offset = list; offset < count_byte;) {
        const render::ControlRecord entry = render::read_control_record(rom, offset);
        if (entry.type == render::ControlRecord::Type::Arm) return;  // it overwrites the general slots
        offset += entry.length;
    }
    place_fixed(placing, list, count_byte);
    place_plain(placing, count_byte);
}

// ---- Until the game's load

template <class Visit>
void for_each_waiting(SpawnState& spawn, Visit visit) {
    for (const auto group : {std::span<EarlyEntity>{spawn.plain}, std::span<EarlyEntity>{spawn.fixed}}) {
        for (EarlyEntity& early : group) {
            if (early.status == EarlyEntity::kWaiting) visit(early);
        }
    }
}

void note_losses(SpawnState& spawn, tss::Machine& machine) {
    for_each_waiting(spawn, [&](EarlyEntity& early) {
        const u8 kind = kind_of(record_at(machine, early.record));
        if (kind == kDefeatedKind) early.status = EarlyEntity::kDefeated;
        if (kind == 0) early.status = EarlyEntity::kGone;
    });
}

/// The game has gone another way.
void withdraw(SpawnState& spawn, tss::Machine& machine) {
    for_each_waiting(spawn, [&](EarlyEntity& early) { clear(record_at(machine, early.record)); });
    spawn_reset(spawn);
}

/// Leaves the game's loader the room that it would have had without the patch.
void lift(SpawnState& spawn, tss::Machine& machine) {
    for (int index = 0; index < entity::kGeneralCount; ++index) {
        if (spawn.plain[index].status != EarlyEntity::kWaiting) continue;
        const Record record = record_at(machine, spawn.plain[index].record);
        std::ranges::copy(record, spawn.lifted[index].begin());
        clear(record);
    }
    spawn.taken_slots = 0;
    for (int index = 0; index < entity::kGeneralCount; ++index) {
        spawn.taken_slots |= !is_free(machine, general_slot(index)) << index;
    }
    // If the game has thrown a fixed entity away meanwhile, it loads them all again.
    const auto is_gone = [](const EarlyEntity& early) { return early.status == EarlyEntity::kGone; };
    if (std::ranges::any_of(spawn.fixed, is_gone)) {
        for (const EarlyEntity& early : spawn.fixed) {
            if (early.status == EarlyEntity::kWaiting) clear(record_at(machine, early.record));
        }
    } else {
        spawn.resume = spawn.after_fixed;
    }
    spawn.matching = 1;
}

// ---- After it

/// What the game has just loaded, in the slot that it chose.
struct Loaded {
    u16 slot = 0;
    RecordCopy record{};
};

/// Takes out what the game has just loaded. It fills the free slots in order, so entry n is descriptor n's.
int take_loaded(const SpawnState& spawn, tss::Machine& machine, std::span<Loaded> loaded) {
    int count = 0;
    for (int index = 0; index < entity::kGeneralCount; ++index) {
        if (spawn.taken_slots >> index & 1 || is_free(machine, general_slot(index))) continue;
        const Record record = record_at(machine, general_slot(index));
        loaded[count].slot = general_slot(index);
        std::ranges::copy(record, loaded[count++].record.begin());
        clear(record);
    }
    return count;
}

/// A circling flame's centre in 1/256 pixels along the level: x and its fraction, less 256 pixels a page.
int centre_position(std::span<const u8> record) {
    return -static_cast<s8>(record[entity::kCentrePageX]) * kPage * 256 + record[entity::kCentreX] * 256 +
           record[entity::kData];
}

/// Where a flame that the game has just put down will take its centre: where it stands.
int own_centre_position(std::span<const u8> record) {
    return -static_cast<s8>(record[entity::kPageX]) * kPage * 256 + record[entity::kX] * 256 +
           record[entity::kXFraction];
}

/// The game's record goes back where the game put it, not to its stand-in's slot: creatures of even and odd slots
/// may take turns at their work, so another slot would change how the creature moves.
void replace_stand_in(SpawnState& spawn, tss::Machine& machine, int index, const Loaded& loaded) {
    const RecordCopy& stand_in = spawn.lifted[index];
    const bool flame = kind_of(loaded.record) == kFlameKind && kind_of(stand_in) == kFlameKind;
    std::ranges::copy(flame ? stand_in : loaded.record, record_at(machine, loaded.slot).begin());
    if (!flame) return;
    // A flame keeps its angle, or it would jump, but must circle the centre that the game gives its own. Both
    // centres follow the scroll from here on, so the stand-in's is shifted by their difference before the next
    // update, whether the game's update comes before its loader or after.
    const unsigned general = static_cast<u16>(loaded.slot - ram::kGeneralSlots) / entity::kSize;
    spawn.flames[general % entity::kGeneralCount] = {1, own_centre_position(loaded.record) - centre_position(stand_in)};
}

void correct_flames(SpawnState& spawn, tss::Machine& machine) {
    for (int index = 0; index < entity::kGeneralCount; ++index) {
        const FlameCentre correction = std::exchange(spawn.flames[index], {});
        const Record record = record_at(machine, general_slot(index));
        if (!correction.pending || kind_of(record) != kFlameKind) continue;
        const int centre = centre_position(record) + correction.shift;
        record[entity::kData] = static_cast<u8>(centre);
        record[entity::kCentreX] = static_cast<u8>(centre >> 8);
        record[entity::kCentrePageX] = static_cast<u8>(-base::floor_div(centre, kPage * 256));
    }
}

}  // namespace

int spawn_reach(int view_width) {
    return std::max(0, kReach.number(view_width > kPage ? (view_width - kPage) / 2 + kWidestEntity : 0));
}

void spawn_early(SpawnState& spawn, tss::Machine& machine, int reach) {
    correct_flames(spawn, machine);
    spawn.resume = 0;
    if (machine.ram_word(ram::kEntityLoader) != kScrollingLoader) return;
    note_losses(spawn, machine);

    const u8 request = machine.ram_at(ram::kObjectRequest);
    if (request & kRequestPending) {
        if (!spawn.active) return;
        const bool expected = (request & kScreenNumberMask) == spawn.screen && machine.ram_at(ram::kLoadBelow) == 0;
        return expected ? lift(spawn, machine) : withdraw(spawn, machine);
    }

    const std::optional<NextScreen> screen = find_next_screen(machine);
    if (!screen || reach == 0) return;
    if (spawn.active && spawn.screen != screen->number) withdraw(spawn, machine);
    place_screen({spawn, machine, *screen, reach});
}

void spawn_boundary(SpawnState& spawn, tss::Machine& machine) {
    spawn.resume = 0;
    if (!spawn.matching) return;

    std::array<Loaded, entity::kGeneralCount> loaded;
    const int count = take_loaded(spawn, machine, loaded);
    int matched = 0;
    for (int index = 0; index < count; ++index) {
        const u8 status = spawn.plain[index].status;
        if (status == EarlyEntity::kWaiting) {
            replace_stand_in(spawn, machine, index, loaded[index]);
            ++matched;
        } else if (status != EarlyEntity::kDefeated) {
            std::ranges::copy(loaded[index].record, record_at(machine, loaded[index].slot).begin());
        }
    }
    if (kDebug.present()) {
        base::trace("spawn: frame %u: screen %d loaded: %d entities, %d of them early\n",
                    static_cast<unsigned>(machine.frame), spawn.screen, count, matched);
    }
    spawn = {.flames = spawn.flames};
}

}  // namespace game
