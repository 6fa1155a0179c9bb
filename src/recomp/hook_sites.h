#pragma once

#include <array>

#include "core/hook_site.h"

namespace recomp {

/// Every hook site, by descending address. Each is the start of a block, and fires in whatever routine holds it.
inline constexpr auto kHookSites = [] {
    using tss::Hook, tss::Patch;
    return std::to_array<tss::HookSite>({
        {Patch::Coins, Hook::CoinSound, 0x984F},
        {Patch::MsgText, Hook::MessageWindow, 0x7F3F},
        {Patch::MsgText, Hook::MessageOpen, 0x7EF6},
        {Patch::Spawn, Hook::SpawnResume, 0x6F86},
        {Patch::Spawn, Hook::SpawnEarly, 0x6F44},
        {Patch::BoatDive, Hook::BoatDiveSpeed, 0x66B7},
        {Patch::BoatDive, Hook::BoatDiveLimit, 0x66B2},
        {Patch::FlameScroll, Hook::FlameScrollZero, 0x5E08},
        {Patch::FlameScroll, Hook::FlameScrollCarry, 0x5DEB},
        {Patch::Observe, Hook::ObserveDraw, 0x5BB0},
        {Patch::Coins, Hook::CoinFrame, 0x5A87},
        {Patch::ShaftCam, Hook::ShaftCamSpeed, 0x410B},
        {Patch::ShaftCam, Hook::ShaftCamFloor, 0x40FD},
        {Patch::Coins, Hook::CoinFrame, 0x3C7D},
        {Patch::Observe, Hook::InterpretRange, 0x27ED, 0x27F4, 2},
        {Patch::Observe, Hook::ObserveClear, 0x278D},
        {Patch::Spawn, Hook::SpawnBoundary, 0x0A94},
    });
}();

}  // namespace recomp
