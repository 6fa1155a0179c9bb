/*
 * Lets items fall, lie and expire, hands them to players who touch them, and gives extra items,
 * rides or powers when test switches ask. pick_up_items walks the shared item list for one player
 * and sends what that player may take to the ride, bag or plain item helper. Those helpers erase
 * nothing: they set the timer of a used item to 0, and update_objects sweeps it out later, which
 * is why the walk skips timers at or below 0. place_high_item runs a small cycle of its own
 * through high_frame and high_wait.
 */
#include "arena/rules/items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "arena/rules/hits.h"
#include "arena/switches.h"
#include "base/bytes.h"

namespace game {
namespace {

using Item = Arena::Item;
using ItemKind = Arena::ItemKind;
using Player = Arena::Player;
using Ride = Arena::Ride;

// Test rigs, asked at every frame.
const base::Switch kGloveEvery{"VO_GLOVE_EVERY", base::Switch::each_time};
const base::Switch kCapsuleEvery{"VO_CAPSULE_EVERY", base::Switch::each_time};
const base::Switch kPowderAt{"VO_POWDER_AT", base::Switch::each_time};
const base::Switch kRides{"VO_RIDES", base::Switch::each_time};
// The high item's, asked each time it may be placed.
const base::Switch kHighItem{"VO_HIGH_ITEM", base::Switch::each_time};
const base::Switch kHighKind{"VO_HIGH_KIND", base::Switch::each_time};
const base::Switch kHighXy{"VO_HIGH_XY", base::Switch::each_time};

constexpr float kItemFallOut = 220;

// Compares a point 8 above the item with one 12 above the player's feet, limits included. With the
// player at y 100 an item counts from y 80 (|72 - 88| = 16) to y 112 (|104 - 88| = 16).
bool within_reach(const Player& player, const Item& item) {
    return std::abs(item.x - player.x) <= 12 && std::abs((item.y - 8) - (player.y - 12)) <= 16;
}

bool is_power_up(ItemKind kind) {
    switch (kind) {
        case ItemKind::Bracelet:
        case ItemKind::Powder:
        case ItemKind::CapsuleA:
        case ItemKind::CapsuleB:
        case ItemKind::Cane:
        case ItemKind::BigFist: return true;
        default: return false;
    }
}

// Has to run before a new power-up is set, so that the new one replaces the old; run afterwards it
// would wipe both.
void drop_power_ups(Player& player) {
    player.bracelet = player.powder = player.cane = player.shield = player.fist = 0;
    player.capsule = 0;
}

// A ride that was left lying hands over its remaining time and knocks. Values of 0 or less stand
// for a fresh ride and give 720 frames and 3 knocks.
void take_ride(Arena& arena, int index, Item& item) {
    Player& player = arena.players[index];
    player.ride = ride_of(item.kind);
    player.ride_timer = item.ride_timer > 0 ? item.ride_timer : kRideFrames;
    player.ride_hits = item.ride_hits > 0 ? item.ride_hits : kRideKnocks;
    player.ride_knock = 0;
    drop_power_ups(player);
    item.timer = 0;
    ++arena.stats[index].rides_taken;
}

// Takes an index, and copies the position before the first blow, because a reference into the list
// could dangle once a blow makes it grow. Victims are driven away from the bag; one at exactly the
// same x goes left.
void burst_bag(Arena& arena, int index, std::size_t bag) {
    const float x = arena.items[bag].x, y = arena.items[bag].y;
    arena.items[bag].timer = 0;
    for (int j = 0; j < kPlayers; ++j) {
        const Player& other = arena.players[j];
        if (j != index && is_target(other) && std::abs(other.x - x) < 32 && std::abs(other.y - y) < 28)
            arena.hit(index, j, {.strength = 10, .dir = other.x > x ? 1.0f : -1.0f});
    }
    arena.queue_sound(sound::kBag);
}

void take_item(Arena& arena, int index, Item& item) {
    Player& player = arena.players[index];
    const int most = arena.lives_setting;
    if (is_power_up(item.kind)) drop_power_ups(player);
    switch (item.kind) {
        case ItemKind::Bracelet: player.bracelet = 720; break;
        // Capped at the setting: with lives_setting 3, 2 lives become 3 and 3 stay 3.
        case ItemKind::RiceBall: player.lives = std::min(player.lives + 1, most); break;
        case ItemKind::OneUp: player.lives = most; break;
        case ItemKind::Powder: player.powder = 600; break;
        case ItemKind::CapsuleA: player.capsule = 1; break;
        case ItemKind::CapsuleB: player.shield = 480; break;
        case ItemKind::Cane: player.cane = 600; break;
        case ItemKind::BigFist: player.fist = 600; break;
        default: break;
    }
    item.timer = 0;
    arena.queue_sound(sound::kPickUp);
    ++arena.stats[index].items_taken;
}

Item test_item(ItemKind kind, float x, float y) {
    Item item;
    item.kind = kind;
    item.x = x;
    item.y = y;
    item.timer = kTestItemFrames;
    return item;
}

void give_test_ride(Player& player, Ride ride) {
    player.ride = ride;
    player.ride_timer = kRideFrames;
    player.ride_hits = kRideKnocks;
    player.ride_knock = 0;
    drop_power_ups(player);
}

Ride test_ride(char letter) {
    switch (letter) {
        case 'B': return Ride::Bike;
        case 'C': return Ride::Whirlskiff;
        case 'O': return Ride::Boat;
        default: return Ride::OnFoot;
    }
}

}  // namespace

// An item in the air does not age: its timer starts to run on the step in which it lands. After
// that its position stays fixed. One that falls past kItemFallOut gets timer 0.
void Arena::move_item(Item& item) {
    if (!item.landed) {
        item.vy = std::min(item.vy + 0.25f, 4.0f);
        item.y += item.vy;
        if (solid_at(item.x, item.y)) {
            item.y = cell_top(item.y);
            item.landed = true;
            item.vy = 0;
        }
        if (item.y > kItemFallOut) {
            item.timer = 0;
            return;
        }
        if (!item.landed) return;
    }
    --item.timer;
    // A ride that its rider stepped off is everybody's once the rider has moved away from it.
    if (is_ride(item.kind) && item.owner >= 0 && !within_reach(players[item.owner], item)) item.owner = kNobody;
}

void Arena::pick_up_items(int index) {
    // Walked by index: a bag's blow can wreck a ride, whose puffs grow the list.
    for (std::size_t k = 0; k < items.size(); ++k) {
        Item& item = items[k];
        // Looked up again for each item, so a ride taken early in the walk already bars the
        // power-ups that come later in it. Riders still collect the other items.
        const Player& player = players[index];
        if (!is_pickup(item.kind) || item.timer <= 0 || !within_reach(player, item)) continue;
        if (is_ride(item.kind)) {
            // The owner test keeps a player from climbing straight back onto the ride just left;
            // move_item clears the owner once the two are apart.
            if (player.on_foot() && item.owner != index) take_ride(*this, index, item);
        } else if (item.kind == ItemKind::Bag) {
            burst_bag(*this, index, k);
        } else if (player.on_foot() || !is_power_up(item.kind)) {
            take_item(*this, index, item);
        }
    }
}

// With more than 4 items in the list the timer runs on below 0, and it restarts on the first step
// that finds 4 or fewer. The restart value lies between 600 and 999, and a random number is drawn
// only then.
void Arena::item_timer_step() {
    if (--item_timer <= 0 && items.size() <= 4) item_timer = 600 + static_cast<int>(next_random() % 400);
}

void Arena::item_switches() {
    const bool going = started();
    const Player& first = players[0];
    // The test for every > 0 must stay ahead of the remainder, which is undefined for 0.
    if (const int every = kGloveEvery.number();
        every > 0 && going && frame % every == 0 && first.in_play() && first.fist == 0) {
        const bool lying =
            std::any_of(items.begin(), items.end(), [](const Item& item) { return item.kind == ItemKind::BigFist; });
        if (!lying) items.push_back(test_item(ItemKind::BigFist, std::clamp(first.x, 16.0f, 240.0f), -8));
    }
    if (kHighItem.present() && pause == 0 && going) place_high_item();
    if (kRides.present() && going) {
        // Letter k belongs to player k: "BxO" puts the first on a bike, leaves the second alone
        // and gives the third a boat. Whoever is on foot again gets a new ride at the next call.
        const std::string& letters = kRides.text();
        for (std::size_t k = 0; k < letters.size() && k < kPlayers; ++k) {
            Player& player = players[k];
            const Ride ride = test_ride(letters[k]);
            if (ride != Ride::OnFoot && player.in_play() && player.entry_delay <= 0 && player.on_foot())
                give_test_ride(player, ride);
        }
    }
    if (const int every = kCapsuleEvery.number(); every > 0 && going && frame % every == 0)
        for (Player& player : players)
            if (player.in_play() && player.on_foot() && player.bracelet == 0 && player.fist == 0 && player.capsule == 0)
                player.capsule = 1;
    if (kPowderAt.present() && frame == kPowderAt.number()) players[0].powder = 600;
}

// While high_frame is 0 or more, an item has been placed and is watched. Once it is gone,
// high_wait counts calls: a wait of 3 returns at 2 and at 1, and goes on to place the next item on
// the third call.
void Arena::place_high_item() {
    const int wait = kHighItem.number();
    const auto kind = static_cast<ItemKind>(kHighKind.number(static_cast<int>(ItemKind::BigFist)));
    if (high_frame >= 0) {
        const bool lying = std::any_of(items.begin(), items.end(), [](const Item& item) {
            // Ghosts, thrown capsules and turrets use tag for values of their own, so the tag
            // alone does not identify the item.
            return item.tag == kHighItemTag && item.timer > 0 && item.kind <= ItemKind::BigFist;
        });
        if (lying) return;
        high_frame = -1;
        high_wait = wait > 0 ? wait : 1;
        return;
    }
    if (high_wait > 0 && --high_wait > 0) return;
    if (frame < 60 || spots.empty()) return;

    // The floor is the height that most spots share; the first met wins a tie.
    std::map<float, int> counts;
    for (const Spot& spot : spots) ++counts[spot.y];
    float floor_y = spots[0].y;
    for (const Spot& spot : spots)
        if (counts[spot.y] > counts[floor_y]) floor_y = spot.y;

    std::vector<Spot> candidates;
    for (const Spot& spot : spots) {
        // y grows downwards. With the floor at 176, spots from y 40 to y 144 remain.
        if (spot.y > floor_y - 32 || spot.y < 40) continue;
        const bool taken = std::any_of(players.begin(), players.end(), [&](const Player& player) {
            return player.in_play() && std::abs(player.x - spot.x) <= 64 && std::abs(player.y - spot.y) <= 12;
        });
        if (!taken) candidates.push_back(spot);
    }
    // Nothing is free now, so the search is repeated on the 30th call from here.
    if (candidates.empty()) {
        high_wait = 30;
        return;
    }
    // Drawing a height first gives each height the same chance, however many spots it has: one
    // with 6 spots comes up as often as one with 2.
    std::vector<float> heights;
    for (const Spot& spot : candidates)
        if (std::find(heights.begin(), heights.end(), spot.y) == heights.end()) heights.push_back(spot.y);
    const float height = heights[next_random() % heights.size()];
    std::erase_if(candidates, [&](const Spot& spot) { return spot.y != height; });
    Spot place = candidates[next_random() % candidates.size()];

    // "100,72" sets both coordinates, since atof stops at the comma; "100" alone replaces x and
    // keeps the drawn y.
    if (kHighXy.present()) {
        const std::string& text = kHighXy.text();
        place.x = static_cast<float>(std::atof(text.c_str()));
        if (const auto comma = text.find(','); comma != std::string::npos)
            place.y = static_cast<float>(std::atof(text.c_str() + comma + 1));
    }
    Item item = test_item(kind, place.x, place.y);
    // Marked as landed so that move_item leaves it in place and starts its timer at once.
    item.landed = true;
    item.tag = kHighItemTag;
    items.push_back(item);
    high_frame = frame;
}

}  // namespace game
