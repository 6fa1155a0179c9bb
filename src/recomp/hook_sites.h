#pragma once

#include <array>

#include "core/hook_site.h"
#include "core/sound_driver.h"

namespace recomp {

/// Every hook site, by descending address. Each is the start of a block, and fires in whatever routine holds it.
inline constexpr auto kHookSites = std::to_array<tss::HookSite>({
    {tss::Patch::Coins, tss::Hook::CoinSound, tss::kSoundRoutine},
    {tss::Patch::MsgText, tss::Hook::MessageWindow, 0x7F3F},
    {tss::Patch::MsgText, tss::Hook::MessageOpen, 0x7EF6},
    {tss::Patch::Spawn, tss::Hook::SpawnResume, 0x6F86},
    {tss::Patch::Spawn, tss::Hook::SpawnEarly, 0x6F44},
    {tss::Patch::BoatDive, tss::Hook::BoatDiveSpeed, 0x66B7},
    {tss::Patch::BoatDive, tss::Hook::BoatDiveLimit, 0x66B2},
    {tss::Patch::FlameScroll, tss::Hook::FlameScrollZero, 0x5E08},
    {tss::Patch::FlameScroll, tss::Hook::FlameScrollCarry, 0x5DEB},
    {tss::Patch::Observe, tss::Hook::ObserveDraw, 0x5BB0},
    {tss::Patch::Coins, tss::Hook::CoinFrame, 0x5A87},
    {tss::Patch::ShaftCam, tss::Hook::ShaftCamSpeed, 0x410B},
    {tss::Patch::ShaftCam, tss::Hook::ShaftCamFloor, 0x40FD},
    {tss::Patch::Coins, tss::Hook::CoinFrame, 0x3C7D},
    {tss::Patch::Observe, tss::Hook::InterpretRange, 0x27ED, 0x27F4, 2},
    {tss::Patch::Observe, tss::Hook::ObserveClear, 0x278D},
    {tss::Patch::Spawn, tss::Hook::SpawnBoundary, 0x0A94},
});

}  // namespace recomp
