#include "base/file.h"
#include "base/strings.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"
#include "randomizer/schedule.h"

namespace stagegen {
namespace {

const base::Switch kCastleRoute{"VO_CASTLE_ROUTE", base::Switch::each_time};

/// Regions of Grumok's fight, each with the game's RAM address and the value that shows it.
struct FightLine {
    const char* name;
    const char* region;  ///< The box in the room, then the address and the value.
};
constexpr FightLine kGrumokLines[] = {
    {"his_match", "0 0 255 191 C215 1"},
    {"won", "0 0 255 191 C3BA 14"},
    {"his_head_hit_once", "120 96 180 160 C3A2 1"},
    {"his_head_hit_twice", "120 96 180 160 C3A2 2"},
    {"his_fight_won", "0 0 255 191 C3BA 15"},
    {"his_ladder", "0 0 255 191 C3BA 20"},
};

void write_route_file(const std::string& route) {
    const std::string& path = kCastleRoute.text();
    if (path.empty()) return;
    // An existing file is never overwritten: it holds the route of the first castle built. Two builds may finish at
    // once, so the test and the making are one step.
    const base::File file = base::create_new_file(path);
    if (file) std::fwrite(route.data(), 1, route.size(), file.get());
}

}  // namespace

std::string castle_route(const Castle& castle) {
    const CastleTry& grid = castle.current;
    const bool finale = castle.finale();
    std::string route = base::format("%d\nhall 1 1 0 0 255 191\n", castle.level);
    for (int i = 0; i < grid.path_length(); ++i) {
        const Cell cell = grid.path[i];
        const bool last = i + 1 == grid.path_length();
        if (last && !finale) {
            route += base::format("goal %d %d 122 136 134 160\n", cell.column, cell.row);
        } else {
            route += base::format("room%d %d %d 0 0 255 191\n", i, cell.column, cell.row);
        }
        const int climb = grid.room(cell).climb;
        if (last || grid.path[i + 1].row != cell.row - 1 || climb < 0) continue;
        const bool mirrored = climb == 1 && cell != Cell{1, 1};
        for (const Ledge& ledge : kStair) {
            const int x0 = mirrored ? 16 * (15 - ledge.last) - 6 : 16 * ledge.first - 6;
            const int x1 = mirrored ? 16 * (15 - ledge.first) + 20 : 16 * ledge.last + 20;
            route += base::format("ledge%d %d %d %d %d %d %d\n", ledge.row, cell.column, cell.row, x0,
                                  16 * ledge.row - 32, x1, 16 * ledge.row - 18);
        }
    }
    if (finale) {
        const Cell end = grid.end_room;
        for (const FightLine& line : kGrumokLines) {
            route += base::format("%s %d %d %s\n", line.name, end.column, end.row, line.region);
        }
        route += base::format("up_it %d %d 0 0 255 191\n", end.column, end.row - 1);
    }
    write_route_file(route);
    return route;
}

}  // namespace stagegen
