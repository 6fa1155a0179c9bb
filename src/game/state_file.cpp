/*
 * Turns a snapshot into a flat file and back: a magic, the ROM's SHA-1, the snapshot's fields,
 * then a second magic and an FNV-1a sum of all that precedes it. Writing and reading walk the same
 * list of fields, so their order cannot differ. A load fills a separate snapshot and touches the
 * game only after every check has passed.
 */
#include "game/state_file.h"

#include "base/bytes.h"
#include "base/file.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "game/game.h"

namespace game {
namespace {

const base::Switch kKeepBuilder{"VO_LOAD_KEEP_BUILDER"};

constexpr std::string_view kMagic = "VOZWST01";
constexpr std::string_view kCheckMagic = "VOZWSUM1";
constexpr std::size_t kCheckSize = kCheckMagic.size() + sizeof(u64);
constexpr std::size_t kLargestFile = 1 << 20;

/// Far beyond any real game's count, and far enough from the counter's end that a frame cannot overflow it.
constexpr u64 kLargestCycleCount = u64{1} << 62;

// The order of the visits is the file's layout, so moving, adding or retyping a field changes the
// format. The snapshot is const when writing and not when reading.
template <class AnySnapshot, class Visit>
void for_each_snapshot_field(AnySnapshot& snapshot, Visit visit) {
    tss::for_each_field(snapshot.machine, visit);
    for_each_hook_field(snapshot.hooks, visit);
    const auto fields = [&](auto&... each) { (visit(each), ...); };
    auto& run = snapshot.run;
    fields(snapshot.timer.state, snapshot.timer.frames);
    fields(run.on, run.begun, run.seed, run.length, run.lives, run.interludes);
}

bool passes_check(ByteSpan file) {
    // Without this, the subtraction below would wrap round for a short file.
    if (file.size() < kCheckSize) return false;
    const ByteSpan body = file.first(file.size() - kCheckSize);
    base::Reader check(file, body.size());
    return check.expect(kCheckMagic) && check.read<u64>() == base::fnv1a(body);
}

// A matching sum does not prove that the values make sense: a run length of 0 is refused here.
bool is_possible(const Snapshot& snapshot) {
    return base::within(snapshot.run.length, 1, RunRecord::kLongest) &&
           base::within(snapshot.run.lives, 1, RunRecord::kMostLives) &&
           snapshot.machine.cpu.tstates < kLargestCycleCount && snapshot.machine.lines_to_skip < tss::kLinesPerFrame;
}

StateResult parse_state(ByteSpan file, std::string_view rom_sha1, Snapshot& snapshot) {
    base::Reader reader(file);
    // The sum is checked before the ROM's hash, so a damaged file is not reported as one for
    // another ROM.
    if (!passes_check(file) || !reader.expect(kMagic)) return StateResult::Damaged;
    if (!reader.expect(rom_sha1)) return StateResult::OtherRom;
    for_each_snapshot_field(snapshot, [&]<class T>(T& field) { field = reader.read<T>(); });
    // Exactly the check must be left over, so a file with too few or too many field bytes is
    // refused even if its sum matches.
    const bool whole = reader.ok() && reader.remaining() == kCheckSize;
    return whole && is_possible(snapshot) ? StateResult::Ok : StateResult::Damaged;
}

}  // namespace

Bytes state_bytes(const Game& game) {
    Snapshot snapshot;
    take_snapshot(game, snapshot);
    return state_bytes(game, snapshot);
}

Bytes state_bytes(const Game& game, const Snapshot& snapshot) {
    Bytes file;
    base::Writer writer(file);
    writer.text(kMagic);
    writer.text(game.program.sha1);
    for_each_snapshot_field(snapshot, [&]<class T>(T field) { writer.write<T>(field); });
    // Taken before the second magic is added, because passes_check sums only what stands before
    // it.
    const u64 check = base::fnv1a(file);
    writer.text(kCheckMagic);
    writer.write<u64>(check);
    return file;
}

StateResult restore_state_bytes(Game& game, ByteSpan file) {
    Snapshot snapshot;
    const StateResult result = parse_state(file, game.program.sha1, snapshot);
    if (result != StateResult::Ok) return result;

    // load_state has already refused during a match, so this serves direct callers.
    if (game.in_arena()) game.leave_arena();
    restore_snapshot(game, snapshot);
    // The entries belong to the game played before the load, and a step back would return to it.
    game.rewind.clear();

    if (!kKeepBuilder.present()) game.remake_builder();
    game.invalidate_frames();
    game.reset_tracker();
    return StateResult::Ok;
}

StateResult save_state(const Game& game, const std::string& path) {
    Snapshot snapshot;
    take_snapshot(game, snapshot);
    return save_state(game, snapshot, path);
}

StateResult save_state(const Game& game, const Snapshot& snapshot, const std::string& path) {
    if (game.in_arena()) return StateResult::InArena;
    return base::save_atomically(path, state_bytes(game, snapshot)) == base::SaveResult::Ok ? StateResult::Ok
                                                                                            : StateResult::CannotWrite;
}

StateResult load_state(Game& game, const std::string& path) {
    if (game.in_arena()) return StateResult::InArena;  // the file holds a game, which would end the match
    if (!base::file_exists(path)) return StateResult::Missing;
    Bytes file;
    base::load_file(path, kLargestFile, file);
    return restore_state_bytes(game, file);
}

}  // namespace game
