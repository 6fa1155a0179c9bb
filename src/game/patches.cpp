/*
 * Changes the game's behaviour at chosen points of its code. The handlers get the machine and its
 * registers through an `EngineContext`, and work by altering registers, flags or RAM, or by noting
 * what they see. They reach their `Patches` through the hooks' owner, so `connect_patches` has to
 * come before any of them runs. What they remember between calls is in `Patches::state`, which a
 * trial run copies at its start and can put back at its end. Which patches are on is kept in the
 * machine's hooks.
 */
#include "game/patches.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "base/numbers.h"

#include "game/spawn.h"

namespace game {
namespace {

using tss::EngineContext;
using tss::HookSite;

// The cast is unchecked: the owner has to be a `Patches` that lives as long as the hooks do.
Patches& patches_of(const EngineContext* context) { return *static_cast<Patches*>(context->machine->hooks.owner); }
// The conversion to 16 signed bits gives speeds their direction: 0xFF00 reads as -256.
s16 signed_word(const EngineContext* context, unsigned address) { return context->machine->ram_word(address); }

// "coins": the sound of a punch or a broken block in the same moment no longer drowns a coin's.

constexpr u8 kCoinSound = 0x8E;
constexpr std::array<u8, 6> kSoundsThatGiveWay{0x8A, 0x8B, 0x8C, 0x91, 0xA3, 0xB1};
constexpr u8 kCoinPriority = 0x60;

void hook_coin_frame(const EngineContext* context, const HookSite*) {
    patches_of(context).state.coin_frame = context->machine->frame;
}

void hook_coin_sound(const EngineContext* context, const HookSite*) {
    tss::Machine& machine = *context->machine;
    // The note is taken out whether or not it is used, so one coin can replace one request at
    // most.
    const s64 noted = std::exchange(patches_of(context).state.coin_frame, HookState::kNoCoin);
    // A coin noted in frame 500 still counts in frame 501, but not in 502.
    if (noted == HookState::kNoCoin || machine.frame - noted > 1) return;
    u8& request = machine.ram_at(ram::kSoundRequest);
    // Both must hold: the priority in RAM is no higher than the coin's, and the request is one of
    // the listed sounds. Any other request stays as the game made it.
    if (machine.ram_at(ram::kEffectPriority) <= kCoinPriority && std::ranges::count(kSoundsThatGiveWay, request)) {
        request = kCoinSound;
    }
}

// "shaftcam": in a generated shaft the view runs ahead of a falling hero, so that he sees where he lands.

constexpr int kShaftLevel = 1;

bool in_shaft(const EngineContext* context) { return context->machine->ram_at(ram::kLevel) == kShaftLevel; }

void hook_shaft_cam_floor(const EngineContext* context, const HookSite*) {
    constexpr int kEarliestY = 33, kScrollingY = 80;
    const bool falling = signed_word(context, ram::kHero + ram::entity::kSpeedY) > 0;
    // A reference, so the assignment below changes the A register that the game goes on with, and
    // not the hero's own position in RAM.
    u8& hero_y = context->regs->a;
    // A falling hero at 50 is reported as 80. Outside the shaft level, or when he is not falling,
    // A stays as it is.
    if (in_shaft(context) && falling && base::within(hero_y, kEarliestY, kScrollingY)) hero_y = kScrollingY;
}

void hook_shaft_cam_speed(const EngineContext* context, const HookSite*) {
    constexpr int kRestingY = 48, kLead = 0x100, kFastest = 0x400;
    const int speed = signed_word(context, ram::kScrollSpeedY);
    if (in_shaft(context) && speed > 0 && context->machine->ram_at(ram::kHero + ram::entity::kY) > kRestingY) {
        // A speed of 0x200 becomes 0x300, while 0x380 would become 0x480 and is held at 0x400.
        context->machine->set_ram_word(ram::kScrollSpeedY, std::min(speed + kLead, kFastest));
    }
}

// "boatdive": a generated boat stage has water under every screen, and may be longer than the game's own.

constexpr int kGameDiveLists = 16;

void hook_boat_dive_limit(const EngineContext* context, const HookSite*) {
    // This is a count less one, so it is also the index of the last screen. Zero means no
    // generated boat stage, and A is then left alone.
    const int last_screen = patches_of(context).state.dive_screens;
    if (last_screen > 0) context->regs->a = std::min<int>(last_screen, context->machine->ram_at(ram::kScreenColumn));
}

// Adds one to A for each object list beyond the game's 16: with 20 lists A grows by 4.
void hook_boat_dive_speed(const EngineContext* context, const HookSite*) {
    const HookState& state = patches_of(context).state;
    if (state.dive_screens > 0 && state.dive_lists > kGameDiveLists)
        context->regs->a += state.dive_lists - kGameDiveLists;
}

// "flamescroll": the game's circling flame expects the view to move right. These teach it the other way.

void hook_flame_scroll_carry(const EngineContext* context, const HookSite*) {
    if (signed_word(context, ram::kScrollSpeedX) <= 0) return;
    tss::Z80State& regs = *context->regs;
    // The carry is forced on below, after which the two cases look alike. So a carry that was
    // already set is first taken off the page byte of the entity at IX.
    if (regs.f & tss::flag::kCarry) --context->machine->ram_at(regs.ix + ram::entity::kCentrePageX);
    regs.f |= tss::flag::kCarry;
}

void hook_flame_scroll_zero(const EngineContext* context, const HookSite*) {
    if (!(context->machine->ram_at(ram::kScrollFlags) & ram::scroll::kLeft)) return;
    tss::Z80State& regs = *context->regs;
    // Only the zero flag is replaced, set exactly when A is the right page; the other flags pass
    // through.
    regs.f = (regs.f & ~tss::flag::kZero) | (regs.a == ram::entity::kPageRight ? tss::flag::kZero : 0);
}

// "msgtext"

void hook_message_open(const EngineContext* context, const HookSite*) {
    msgtext::on_open(patches_of(context).messages, *context->machine, context->machine->ram_at(ram::kMessageNumber));
}

void hook_message_window(const EngineContext* context, const HookSite*) {
    msgtext::on_window(patches_of(context).messages, context->regs->de());
}

// "observe"

void observe_push(ObserveLog& log, const ObservedEvent& event) {
    // The count is never wrapped, only the index: with 256 places, the event at count 256
    // overwrites place 0. The hash still covers events that have left the ring.
    log.ring[log.count++ % log.ring.size()] = event;
    // The order of the fields is part of the hash, so logs can be compared only if both were made
    // with the same order.
    for (const u64 field :
         {event.frame, u64{event.address}, u64{event.entity_kind}, u64{event.place}, u64{event.kind}}) {
        log.hash = base::fnv1a_step(log.hash, field);
    }
}

void hook_observe_clear(const EngineContext* context, const HookSite*) {
    const u16 record = context->regs->hl();
    // HL holds the record's address, and the entity's kind is the record's first byte. A clear has
    // no place, so that is 0.
    observe_push(patches_of(context).state.observed,
                 {context->machine->frame, record, 0, tss::read8(record), ObservedEvent::kClear});
}

void hook_observe_draw(const EngineContext* context, const HookSite*) {
    const tss::Z80State& regs = *context->regs;
    // Here the registers carry everything: the record in IY, the place in DE and the kind in C.
    observe_push(patches_of(context).state.observed,
                 {context->machine->frame, regs.iy, regs.de(), regs.c, ObservedEvent::kDraw});
}

// "spawn"

void hook_spawn_early(const EngineContext* context, const HookSite*) {
    Patches& patches = patches_of(context);
    spawn_early(patches.state.spawn, *context->machine, patches.spawn_reach);
}

void hook_spawn_resume(const EngineContext* context, const HookSite*) {
    // The address is used once and then zeroed. At 0, HL keeps the list's start that the game has
    // put there.
    if (const u16 entry = std::exchange(patches_of(context).state.spawn.resume, 0)) context->regs->set_hl(entry);
}

void hook_spawn_boundary(const EngineContext* context, const HookSite*) {
    spawn_boundary(patches_of(context).state.spawn, *context->machine);
}

/// The range site's handler as the sites call it.
void interpret_range(const EngineContext* context, const HookSite* site) { hook_interpret_range(context, site); }

constexpr std::pair<tss::Hook, tss::HookHandler> kHandlers[]{
    {tss::Hook::BoatDiveLimit, hook_boat_dive_limit},
    {tss::Hook::BoatDiveSpeed, hook_boat_dive_speed},
    {tss::Hook::CoinFrame, hook_coin_frame},
    {tss::Hook::CoinSound, hook_coin_sound},
    {tss::Hook::FlameScrollCarry, hook_flame_scroll_carry},
    {tss::Hook::FlameScrollZero, hook_flame_scroll_zero},
    {tss::Hook::InterpretRange, interpret_range},
    {tss::Hook::MessageOpen, hook_message_open},
    {tss::Hook::MessageWindow, hook_message_window},
    {tss::Hook::ObserveClear, hook_observe_clear},
    {tss::Hook::ObserveDraw, hook_observe_draw},
    {tss::Hook::ShaftCamFloor, hook_shaft_cam_floor},
    {tss::Hook::ShaftCamSpeed, hook_shaft_cam_speed},
    {tss::Hook::SpawnBoundary, hook_spawn_boundary},
    {tss::Hook::SpawnEarly, hook_spawn_early},
    {tss::Hook::SpawnResume, hook_spawn_resume},
};
// A hook added to the engine without a row here stops the build.
static_assert(std::size(kHandlers) == tss::kHookCount);

void hooks_begin_trial(void* owner) {
    Patches& patches = *static_cast<Patches*>(owner);
    // There is a single copy, so one trial must end before the next begins. It covers `state`
    // alone: `messages` and `spawn_reach` are not put back.
    patches.before_trial = patches.state;
}

void hooks_end_trial(void* owner, bool kept) {
    Patches& patches = *static_cast<Patches*>(owner);
    if (!kept) patches.state = patches.before_trial;
}

}  // namespace

u16 hook_interpret_range(const EngineContext* context, const HookSite* site) {
    tss::Z80State& cpu = *context->regs;
    while (cpu.pc >= site->address && cpu.pc < site->end) cpu.step();
    // The first address outside the range; if PC was outside from the start, nothing has been
    // stepped.
    return cpu.pc;
}

void connect_patches(Patches& patches, tss::Hooks& hooks) {
    // Assigns the whole structure, so handlers and patch choices from before are gone. It must
    // therefore come before the loop.
    hooks = {.owner = &patches, .begin_trial = hooks_begin_trial, .end_trial = hooks_end_trial};
    for (const auto& [hook, handler] : kHandlers) hooks.handler(hook) = handler;
}

bool set_patch(tss::Hooks& hooks, std::string_view name, bool on) {
    const auto found = std::ranges::find(patch_names, name);
    if (found == patch_names.end()) return false;
    // The position in `patch_names` is the index of the switch, so the names must stay in the
    // order of `tss::Patch`.
    hooks.patch_on[found - patch_names.begin()] = on;
    return true;
}

bool parse_patch_list(tss::Hooks& hooks, std::string_view list) {
    hooks.patch_on = {};
    bool all_known = true;
    for (const std::string_view piece : base::split(list, ',')) {
        const std::string name(base::trim(piece));
        // Empty pieces are skipped without complaint. An unknown name does not stop the loop:
        // "coins,,foo" turns coins on, logs foo and returns false.
        if (name.empty() || set_patch(hooks, name, true)) continue;
        base::log("ROM: there is no patch named %s", name.c_str());
        all_known = false;
    }
    return all_known;
}

void choose_patch(const Patches& patches, tss::Hooks& hooks, tss::Patch patch, bool on) {
    // The game record calls this anew every frame, so without the test a forced list would soon be
    // overruled.
    if (!patches.forced) hooks.set_on(patch, on);
}

}  // namespace game
