#pragma once

#include <array>
#include <utility>

#include "core/hook_site.h"
#include "core/sound_driver.h"

namespace recomp {

/// A hook site of a block, and the handler it calls.
struct HookedPlace {
    tss::Hook hook;
    tss::HookSite site;
};

namespace hook_names {
using enum tss::Patch;
using enum tss::Hook;

/// Every block that is a hook site, by descending address. A routine that holds one of these blocks holds the site too.
/// Written at namespace scope: clang does not take a site's default `end` from its `address` inside a constant
/// function, so neither this table nor the next may make a site there.
inline constexpr auto kHookedPlaces = std::to_array<HookedPlace>({
    {CoinSound, {Coins, tss::kSoundRoutine}},
    {MessageWindow, {MsgText, 0x7F3F}},
    {MessageOpen, {MsgText, 0x7EF6}},
    {SpawnResume, {Spawn, 0x6F86}},
    {SpawnEarly, {Spawn, 0x6F44}},
    {BoatDiveSpeed, {BoatDive, 0x66B7}},
    {BoatDiveLimit, {BoatDive, 0x66B2}},
    {FlameScrollZero, {FlameScroll, 0x5E08}},
    {FlameScrollCarry, {FlameScroll, 0x5DEB}},
    {ObserveDraw, {Observe, 0x5BB0}},
    {CoinFrame, {Coins, 0x5A87}},
    {ShaftCamSpeed, {ShaftCam, 0x410B}},
    {ShaftCamFloor, {ShaftCam, 0x40FD}},
    {CoinFrame, {Coins, 0x3C7D}},
    {InterpretRange, {Observe, 0x27ED, 0x27F4, 2}},
    {ObserveClear, {Observe, 0x278D}},
    {SpawnBoundary, {Spawn, 0x0A94}},
});

}  // namespace hook_names

using hook_names::kHookedPlaces;

/// The site records that the hooked blocks hand their handlers, in the order of `kHookedPlaces`.
inline constexpr auto block_hook_sites = []<std::size_t... number>(std::index_sequence<number...>) {
    return std::array<tss::HookSite, sizeof...(number)>{kHookedPlaces[number].site...};
}
(std::make_index_sequence<kHookedPlaces.size()>());

/// The handler of each of `block_hook_sites`.
inline constexpr auto kBlockHooks = [] {
    std::array<tss::Hook, kHookedPlaces.size()> hooks{};
    for (std::size_t number = 0; number < hooks.size(); ++number) hooks[number] = kHookedPlaces[number].hook;
    return hooks;
}();

}  // namespace recomp
