#include "arena/arena.h"

#include <algorithm>
#include <cstdio>

#include "arena/rules/physics.h"
#include "arena/start/phases.h"
#include "arena/switches.h"
#include "base/file.h"
#include "base/log.h"
#include "base/switch.h"

namespace game {
namespace {

using Spot = Arena::Spot;

const base::Switch kSpotWhy{"VO_SPOT_WHY", base::Switch::each_time};
const base::Switch kSpotDump{"VO_SPOT_DUMP", base::Switch::each_time};
const base::Switch kSpotCheck{"VO_SPOT_CHECK", base::Switch::each_time};
const base::Switch kNoSpotFilter{"VO_NO_SPOT_FILTER", base::Switch::each_time};
const base::Switch kSolidDump{"VO_SOLID_DUMP", base::Switch::each_time};

constexpr float kEntryTaken = 40;  ///< a second player does not start this close to the first

/// A player's body for the filter's moves: it fits where none of these points meets an unbreakable solid cell.
bool body_clear(const Arena& arena, float x, float y) {
    for (const float dx : {-5.0f, 0.0f, 5.0f})
        for (const float dy : {2.0f, 8.0f, 14.0f, 20.0f})
            if (arena.solid_at(x + dx, y - dy) && !arena.breakable_at(x + dx, y - dy)) return false;
    return true;
}

bool jumps(const Arena& arena, Spot from, Spot to) {
    const float top = std::min(from.y, to.y) - 10;
    for (float y = from.y; y >= top; y -= 4)
        if (!body_clear(arena, from.x, y)) return false;
    for (int step = 0; step < 10; ++step)
        if (!body_clear(arena, from.x + static_cast<float>(step) * 0.1f * (to.x - from.x), top)) return false;
    for (float y = top; y <= to.y; y += 4)
        if (!body_clear(arena, to.x, y)) return false;
    return true;
}

bool drops(const Arena& arena, Spot from, Spot to) {
    for (float y = from.y; y <= to.y; y += 4)
        if (!body_clear(arena, to.x, y)) return false;
    return true;
}

bool reaches(const Arena& arena, Spot from, Spot to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    if (dy == 0 && std::abs(dx) <= 4) return true;
    if (dy > 0 && std::abs(dx) <= 16 && drops(arena, from, to)) return true;
    if (!(dy > 0 && std::abs(dx) <= 16) && (dy < -48 || std::abs(dx) > 72)) return false;
    return jumps(arena, from, to);
}

bool spikes_above(const Arena& arena, Spot spot) {
    if (spot.y - 9 < 0) return false;
    for (const float dx : {-6.0f, 0.0f, 6.0f}) {
        for (float y = spot.y - 9; y >= 0; y -= 8) {
            if (arena.hazard_at(spot.x + dx, y)) return true;
            if (arena.solid_at(spot.x + dx, y)) break;
        }
    }
    return false;
}

bool under_trap(const Arena& arena, Spot spot) {
    if (spikes_above(arena, spot)) return true;
    for (const Arena::Crusher& crusher : arena.crushers)
        if (spot.x > crusher.left() - 8 && spot.x < crusher.left() + 24) return true;
    if (arena.has_shower() && spot.x > static_cast<float>(8 * arena.shower_col0 - 264) &&
        spot.x < static_cast<float>(8 * arena.shower_col1 - 240))
        return true;
    if (arena.has_trap() && spot.x > arena.trap_left() - 6 && spot.x < arena.trap_right() + 6 &&
        spot.y >= arena.trap_top())
        return true;
    for (const SkullBlock& skull : arena.skull_blocks)
        if (spot.x > skull.x - 4 && spot.x < skull.x + 20 && std::abs(spot.y - skull.y) < 4) return true;
    return false;
}

void explain_traps(const Arena& arena) {
    if (!kSpotWhy.present()) return;
    for (const Spot& spot : arena.spots)
        if (under_trap(arena, spot))
            base::trace("why %.0f,%.0f: spikes %d crushers %zu shower %d trapdoor %d\n", spot.x, spot.y,
                        spikes_above(arena, spot) ? 1 : 0, arena.crushers.size(), arena.shower_col0, arena.trap_col);
}

/// How many spots each spot is connected with, one way or the other, itself included.
std::vector<int> connections(const Arena& arena) {
    const std::size_t count = arena.spots.size();
    std::vector<std::vector<int>> edges(count), reversed(count);
    for (std::size_t from = 0; from < count; ++from)
        for (std::size_t to = 0; to < count; ++to)
            if (from != to && reaches(arena, arena.spots[from], arena.spots[to])) {
                edges[from].push_back(static_cast<int>(to));
                reversed[to].push_back(static_cast<int>(from));
            }
    std::vector<int> reach(count);
    std::vector<u8> marks, back;
    for (std::size_t spot = 0; spot < count; ++spot) {
        marks.assign(count, 0);
        back.assign(count, 0);
        Arena::flood_fill(static_cast<int>(spot), edges, marks);
        Arena::flood_fill(static_cast<int>(spot), reversed, back);
        for (std::size_t other = 0; other < count; ++other) reach[spot] += marks[other] || back[other];
    }
    return reach;
}

void write_text(const std::string& path, const std::string& text) {
    base::write_file(path, ByteSpan(reinterpret_cast<const u8*>(text.data()), text.size()));
}

void dump_spots(const std::vector<Spot>& kept, const std::vector<Spot>& trapped, const std::vector<Spot>& shut) {
    const std::string& path = kSpotDump.text();
    if (path.empty()) return;
    std::string text;
    char line[64];
    for (const auto& [word, spots] : {std::pair{"keep", &kept}, {"trap", &trapped}, {"shut", &shut}}) {
        for (const Spot& spot : *spots) {
            std::snprintf(line, sizeof line, "%s %.0f %.0f\n", word, spot.x, spot.y);
            text += line;
        }
    }
    write_text(path, text);
}

bool free_above(const Arena& arena, float x, float y) {
    for (const float above : {8.0f, 16.0f, 24.0f})
        for (const float dx : {-5.0f, 0.0f, 5.0f})
            if (arena.solid_at(x + dx, y - above)) return false;
    return true;
}

}  // namespace

void Arena::flood_fill(int start, const std::vector<std::vector<int>>& edges, std::vector<u8>& marks) {
    std::vector<int> stack{start};
    marks[static_cast<std::size_t>(start)] = 1;
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        for (const int next : edges[static_cast<std::size_t>(node)]) {
            if (marks[static_cast<std::size_t>(next)]) continue;
            marks[static_cast<std::size_t>(next)] = 1;
            stack.push_back(next);
        }
    }
}

void Arena::filter_spots() {
    dump_solid();
    explain_traps(*this);
    const std::vector<int> reach = connections(*this);
    const int best = reach.empty() ? 0 : *std::ranges::max_element(reach);

    std::vector<Spot> kept, trapped, shut;
    for (std::size_t spot = 0; spot < spots.size(); ++spot) {
        if (under_trap(*this, spots[spot]))
            trapped.push_back(spots[spot]);
        else if (2 * reach[spot] < best)
            shut.push_back(spots[spot]);
        else
            kept.push_back(spots[spot]);
    }
    if (kSpotCheck.present())
        base::trace("arena: spots %zu: kept %zu, under a trap %zu, shut in %zu\n", spots.size(), kept.size(),
                    trapped.size(), shut.size());
    dump_spots(kept, trapped, shut);
    if (!kNoSpotFilter.present() && !kept.empty()) spots = std::move(kept);
}

void Arena::dump_solid() const {
    const std::string& path = kSolidDump.text();
    if (path.empty()) return;
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column)
            text += !solid.get(row, column) ? '.' : breakable.get(row, column) ? 'b' : '#';
        text += '\n';
    }
    write_text(path, text);
}

void Arena::collect_spots() {
    spots.clear();
    for (int x = -24; x <= 280; x += 4) {
        for (int y = 32; y <= 184; y += 8) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (!solid_at(fx, fy) || !solid_at(fx - 5, fy) || !solid_at(fx + 5, fy)) continue;
            if (!free_above(*this, fx, fy) || hazard_at(fx, fy - 1) || hazard_at(fx, fy + 1)) continue;
            spots.push_back({fx, fy});
        }
    }
}

void Arena::place_players() {
    std::vector<int> seated;
    for (int seat = 0; seat < kPlayers; ++seat)
        if (players[seat].present()) seated.push_back(seat);
    const auto count = static_cast<float>(seated.size());
    float left = 0, right = 0;
    if (!spots.empty()) {
        left = std::ranges::min(spots, {}, &Spot::x).x;
        right = std::ranges::max(spots, {}, &Spot::x).x;
    }
    std::vector<Spot> taken;
    for (std::size_t order = 0; order < seated.size(); ++order) {
        const int seat = seated[order];
        Player& player = players[seat];
        enter_player(seat);
        if (spots.empty()) {
            player.x = (static_cast<float>(seat) - 1.5f) * 22 + 128;
        } else {
            const float target = (static_cast<float>(order) + 0.5f) * (right - left) / count + left;
            const Spot* best = nullptr;
            float best_score = 0;
            for (const Spot& spot : spots) {
                const bool near_taken = std::ranges::any_of(
                    taken, [&](Spot other) { return length(spot.x - other.x, spot.y - other.y) <= kEntryTaken; });
                const float score = std::abs(spot.x - target) - 0.01f * spot.y;
                if (near_taken || (best && score >= best_score)) continue;
                best = &spot;
                best_score = score;
            }
            if (best) {
                player.x = best->x;
                player.y = best->y;
                taken.push_back(*best);
            }
        }
        player.facing = player.x < 128 ? 1 : 0;
        player.on_ground = true;
        player.entry_delay = 12 * static_cast<int>(order) + 50;
        player.safe = player.ghost_guard = 60;
        if (!kNoCountdown.present()) player.safe = 0;
    }
}

}  // namespace game
