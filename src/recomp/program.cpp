/*
 * Turns an image into a Program and gives a machine the callback that runs it. identify tries the
 * SHA-1 of the built-in translations and then the fingerprint; either way the block map gets the
 * same hook sites and handlers. install then picks a runner from what the Program holds, stepping
 * down when a part is absent.
 */
#include "recomp/program.h"

#include "base/sha1.h"
#include "base/switch.h"
#include "core/engine/engine.h"
#include "recomp/fingerprint.h"
#include "recomp/hook_sites.h"

namespace recomp {
namespace {

const base::Switch kEngine{"VO_ENGINE", base::Switch::each_time};

// The rows have no function to call, which is why install keeps a Program without a translation on
// the stepping runner.
std::shared_ptr<const tss::BlockMap> untranslated_blocks(ByteSpan image) {
    std::vector<tss::BlockEntry> table;
    for (const Block& block : tss::z80::cut_blocks(image, game_symbols().entries))
        table.push_back({block.start(), block.start(), nullptr});
    return tss::build_block_map(table, block_hook_sites, kBlockHooks);
}

template <auto runner, class Data>
void use_runner(tss::Machine& machine, const std::shared_ptr<Data>& data) {
    // The callback captures a bare reference, so run_data must own the map; install_routines
    // passes a temporary pointer and keeps no other.
    machine.run_data = data;
    machine.set_run_callback(
        [&held = *data](tss::Machine& running, u64 target) { return runner(running, held, target); });
}

bool install_routines(tss::Machine& machine, const Program& program) {
    const auto chosen = tss::engine::select(program.translation->routines, kEngine.text());
    if (chosen.empty()) return false;
    use_runner<tss::engine::run>(machine, tss::engine::build_map(chosen, program.blocks));
    return true;
}

}  // namespace

Program program_of(const tss::Translation& translation) {
    return {translation.sha1, &translation, tss::build_block_map(translation.blocks, block_hook_sites, kBlockHooks)};
}

std::optional<Program> identify(ByteSpan image, std::string& error) {
    const std::string sha1 = base::sha1_hex(image);
    for (const tss::Translation* translation : builtin_translations())
        if (sha1 == translation->sha1) return program_of(*translation);
    if (!is_the_game(image, error)) return std::nullopt;
    return Program{sha1, nullptr, untranslated_blocks(image)};
}

// By default, a Program known only by its fingerprint gets Stepping, as its translation is null.
Runner install(tss::Machine& machine, const Program& program, Runner wanted) {
    if (wanted == Runner::Interpreter || !program.blocks) {
        machine.set_run_callback(tss::run_interpreter);
        return Runner::Interpreter;
    }
    if (wanted == Runner::Stepping || !program.translation) {
        use_runner<tss::run_stepping>(machine, program.blocks);
        return Runner::Stepping;
    }
    if (wanted == Runner::Routines && install_routines(machine, program)) return Runner::Routines;
    use_runner<tss::run_blocks>(machine, program.blocks);
    return Runner::Blocks;
}

const char* describe(Runner runner) {
    constexpr std::array kNames{"the interpreter", "the stepping runner", "translated blocks", "translated routines"};
    // The names stand in the order of the enumerators: Blocks, with value 2, gives the third.
    return kNames[static_cast<std::size_t>(runner)];
}

}  // namespace recomp
