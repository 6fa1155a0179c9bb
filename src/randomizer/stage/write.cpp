#include <map>

#include "base/bytes.h"
#include "base/log.h"
#include "randomizer/level/pack.h"
#include "randomizer/schedule.h"
#include "randomizer/stage/list_placing.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

const base::Switch kLeftStart{"VO_LEFT_START", base::Switch::each_time};
const base::Switch kLeftDebug{"VO_LEFT_DEBUG", base::Switch::each_time};

using base::byte_at;
using base::word_at;

constexpr u8 kScrollsLeft = 4;

/// What goes into the image besides the stage's own lists.
struct Layout {
    LayoutBank bank;
    int column_table = 0;  ///< Offset in the bank.
    std::vector<ObjectList> boat_lists;
};

/// Packs the stage's screens, and lists them at offset `list` of the bank.
bool put_stage_screens(const Draft& draft, LayoutBank& bank, int list, std::string& error) {
    for (int screen = 0; screen < draft.screens; ++screen) {
        const int offset = put_screen(bank, draft.cells.part(screen_area(screen)), error);
        if (offset < 0) return false;
        put_word(bank.bytes, list + 2 * screen, banked_address(offset));
    }
    return true;
}

bool lay_out_one_row(const Draft& draft, Layout& layout, std::string& error) {
    constexpr int kScreenList = 2;
    put_word(layout.bank.bytes, 0, banked_address(kScreenList));
    layout.bank.used = kScreenList + 2 * draft.screens;
    return put_stage_screens(draft, layout.bank, kScreenList, error);
}

/// The boat level's screen that stands over a screen of the stage: its last two are kept for the stage's last two,
/// its others are taken in order, and those from its third on are repeated for as long as the stage lasts (of three
/// screens, the third).
int surface_screen(int screen, int screens, int boat_screens) {
    if (screen >= screens - 2) return screen + boat_screens - screens;
    if (screen < boat_screens - 2) return screen;
    return (screen - boat_screens + 2) % (boat_screens - 4) + 2;
}

/// Of four screens none lies between the kept ones to be repeated; of fewer than three the repeated one lies past
/// the level's end.
bool too_short_for_boat(int boat_screens) { return boat_screens < 3 || boat_screens == 4; }

/// Only the last screen keeps control records, and only those that place an object. The boat level's last screen
/// stands nowhere else with its objects.
ObjectList surface_list(ByteSpan rom, int boat_screen, int boat_screens, bool last) {
    constexpr std::size_t kMostObjects = 15;
    const ObjectList list = level_list(rom, kBoatLevel, boat_screen);
    const auto is_kept = [=](const ControlRecord& record) {
        return last && (record.tag == kEndRecordTag || record.tag == 0x81);
    };
    const bool sound = (last || boat_screen < boat_screens - 1) &&
                       std::ranges::all_of(control_records(list), is_kept) &&
                       screen_entries(list).size() <= kMostObjects;
    return sound ? list : make_list();
}

/// Two rows: the boat level's surface, and the generated sea that a crash dives into.
bool lay_out_under_boat(const Draft& draft, ByteSpan rom, Layout& layout, std::string& error) {
    Level boat;
    if (!unpack_level(rom, kBoatLevel, boat, error, 0)) return false;
    if (too_short_for_boat(boat.screens)) {
        error = base::format("level %d is too short for a boat stage", kBoatLevel);
        return false;
    }
    const int screens = draft.screens;
    const int surface_row = 4;
    const int sea_row = surface_row + 2 * screens;
    layout.column_table = sea_row + 2 * screens;
    const int column_lists = layout.column_table + 2 * screens;

    LayoutBank& bank = layout.bank;
    put_word(bank.bytes, 0, banked_address(surface_row));
    put_word(bank.bytes, 2, banked_address(sea_row));
    bank.used = column_lists + 4 * screens;
    if (!put_stage_screens(draft, bank, sea_row, error)) return false;

    layout.boat_lists.assign(at_least_16(screens), make_list());
    std::map<int, int> packed;  // offsets by the boat level's screen
    for (int screen = 0; screen < screens; ++screen) {
        const int source = surface_screen(screen, screens, boat.screens);
        if (!packed.contains(source)) packed[source] = put_screen(bank, boat.blocks.part(screen_area(source)), error);
        if (packed[source] < 0) return false;
        const int column_list = column_lists + 4 * screen;
        put_word(bank.bytes, surface_row + 2 * screen, banked_address(packed[source]));
        put_word(bank.bytes, layout.column_table + 2 * screen, banked_address(column_list));
        put_word(bank.bytes, column_list, banked_address(packed[source]));
        put_word(bank.bytes, column_list + 2, word_at(bank.bytes, sea_row + 2 * screen));
        layout.boat_lists[screen] = surface_list(rom, source, boat.screens, screen == screens - 1);
    }
    return true;
}

bool write_lists(Draft& draft, const Layout& layout, Bytes& rom, std::string& error) {
    const std::vector<ByteRange> spare = enemy_bank_ranges(rom);
    if (!trim_to_fit(draft.lists, layout.boat_lists, spare, error)) return false;
    std::ranges::for_each(draft.lists, drop_kind_51_52);
    if (draft.plan.leftward) return place_leftward_lists(rom, draft.lists, spare, error);
    std::vector<ObjectList> lists = layout.boat_lists;
    lists.insert(lists.end(), draft.lists.begin(), draft.lists.end());
    return place_lists(rom, lists, spare, error);
}

/// Only one level slot can scroll to the left, so it takes on the base level's look, song and start.
void dress_leftward_slot(Draft& draft, Bytes& rom) {
    const int level = draft.base.level;
    const BlockCounts counts = count_blocks(draft.cells, draft.cells.whole());
    std::vector<int> used;
    for (int number = 0; number < kBlockCount; ++number) {
        if (counts[number] > 0) used.push_back(number);
    }
    draft.turned = turn_blocks(rom, draft.base.header.block_table, used);

    const int header = render::read_level_header(rom, kLeftwardSlot).offset;
    put_word(rom, header + render::kHeaderBlockTable, banked_address(kLeftwardBlockTable));
    rom[header + render::kHeaderStartColumn] = static_cast<u8>(kLeftStart.number(draft.screens));
    rom[header + render::kHeaderStartRow] = rom[header + render::kHeaderLastRow] = 0;
    rom[header + render::kHeaderScrollFlags] = kScrollsLeft;

    copy_look(rom, level, kLeftwardSlot);
    rom[kLevelSongs + kLeftwardSlot] = rom[kLevelSongs + level];
    const int start = level_word(kLevelStarts, kLeftwardSlot);
    rom[start] = static_cast<u8>(kScreenPixels - kBlockPixels - draft.hero_start.x);
    rom[start + 1] = static_cast<u8>(draft.hero_start.y);
    if (kLeftDebug.present()) {
        base::trace("leftward: level %d slot %d tileset %04x palette %04x\n", level, kLeftwardSlot,
                    word_at(rom, level_word(kLevelTilesets, kLeftwardSlot)),
                    word_at(rom, level_word(kLevelPalettes, kLeftwardSlot)));
    }
}

void write_header(const Draft& draft, const Layout& layout, int slot, Bytes& rom) {
    const int header = install_layout(rom, slot, layout.bank, layout.column_table);
    rom[header + render::kHeaderLastColumn] = static_cast<u8>(draft.screens - 1);
    if (draft.plan.arena) rom[header + render::kHeaderStartColumn] = 2;
    if (draft.plan.outdoors()) return;
    rom[header + render::kHeaderStartRow] = 0;
    rom[header + render::kHeaderLastRow] = draft.plan.boat ? 1 : 0;
}

/// Mostly the lake level's song, since the other water levels' own is for the boat.
u8 swimming_song(const Plan& plan, ByteSpan rom) {
    u32 hash = (static_cast<u32>(plan.stage) + 1) * 0x85EBCA77 ^ plan.seed * 0x9E3779B1 ^ (plan.arena ? 0x5BD1E995 : 0);
    hash ^= hash >> 13;
    return byte_at(rom, kLevelSongs + (hash % 4 == 0 ? 5 : 3));
}

void write_level_bytes(const Draft& draft, int slot, Bytes& rom) {
    const Plan& plan = draft.plan;
    const auto set_vehicle = [&](Vehicle vehicle) { rom[kLevelVehicles + slot] = static_cast<u8>(vehicle); };
    if (plan.water() || plan.leftward) set_vehicle(plan.boat ? Vehicle::Boat : Vehicle::None);
    if (draft.flown || kFlown.present()) set_vehicle(Vehicle::Whirlskiff);
    if (plan.water() && !plan.boat) rom[kLevelSongs + slot] = swimming_song(plan, rom);
    if (plan.run_land()) rom[kLevelVariants + slot] = static_cast<u8>((plan.hash() >> 7) % 3 + 1);
}

}  // namespace

bool write_stage(Draft& draft, Bytes& rom, std::string& error) {
    Layout layout;
    const bool laid_out =
        draft.plan.boat ? lay_out_under_boat(draft, rom, layout, error) : lay_out_one_row(draft, layout, error);
    if (!laid_out || !write_lists(draft, layout, rom, error)) return false;
    if (draft.plan.leftward) dress_leftward_slot(draft, rom);
    draft.facts.level_slot = draft.plan.leftward ? kLeftwardSlot : draft.base.level;
    write_header(draft, layout, draft.facts.level_slot, rom);
    write_level_bytes(draft, draft.facts.level_slot, rom);
    return true;
}

}  // namespace stagegen
