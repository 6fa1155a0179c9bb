// A state file, both as it comes and with its check made to fit, so that what lies behind the check is tried too.
// A state that is taken must play on and be drawn.
#include "base/fnv.h"
#include "fuzz/seeds.h"
#include "game/state_file.h"
#include "support/game.h"

namespace {

game::Game& record() {
    static const auto game = [] {
        auto made = test::game_in_level(2);
        test::hold(*made, test::restless_pads(0), 60);
        made->view_width = 688;
        return made;
    }();
    return *game;
}

const Bytes& clean_state() {
    static const Bytes state = game::state_bytes(record());
    return state;
}

void seal(Bytes& file) {
    if (file.size() < 16) return;
    u64 check = base::fnv1a(ByteSpan(file).first(file.size() - 16));
    for (std::size_t at = file.size() - 8; at < file.size(); ++at, check >>= 8) file[at] = static_cast<u8>(check);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked([] { return std::vector<Bytes>{clean_state()}; });
    clean_state();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    game::Game& game = record();
    Bytes file(data, data + size);
    for (const bool sealed : {false, true}) {
        if (sealed) seal(file);
        if (game::restore_state_bytes(game, file) != game::StateResult::Ok) continue;
        test::hold(game, test::restless_pads(0), 2);
        game.refresh_inputs();
        game.build_frame();
        if (game::restore_state_bytes(game, clean_state()) != game::StateResult::Ok) __builtin_trap();
    }
    return 0;
}
