// A state file is handed from one process to another, and from the Linux program to the Windows one. ctest runs the
// writer and then the readers as processes of their own, each told the folder by HANDOVER; HANDOVER_FROM
// names a folder that another build's writer filled, when there is one. Run alone, without them, these skip.
#include <gtest/gtest.h>

#include <fstream>

#include "base/file.h"
#include "base/fnv.h"
#include "game/state_file.h"
#include "support/game.h"

using game::StateResult;

namespace {

constexpr int kFramesBefore = 150, kFramesAfter = 200;

/// Of what the game does after the state: its whole state, its picture and its sound.
u64 fingerprint_after(game::Game& game) {
    game.machine.samples.clear();
    for (int frame = 0; frame < kFramesAfter; ++frame)
        game.step_frame(test::restless_pads(kFramesBefore + frame), 0, false);
    const auto& picture = game.machine.vdp.picture;
    const auto& samples = game.machine.samples;
    u64 hash = base::fnv1a(game::state_bytes(game));
    hash = base::fnv1a({reinterpret_cast<const u8*>(picture.data()), sizeof picture}, hash);
    return base::fnv1a({reinterpret_cast<const u8*>(samples.data()), samples.size() * sizeof samples[0]}, hash);
}

/// Loads the folder's state into a new record and plays on as its writer did.
void replay(const std::string& folder) {
    const auto game = test::new_game();
    game->view_width = 688;
    ASSERT_EQ(game::load_state(*game, folder + "/quicksave.state"), StateResult::Ok) << folder;
    u64 expected = 0;
    std::ifstream{folder + "/expected.txt"} >> std::hex >> expected;
    EXPECT_EQ(fingerprint_after(*game), expected) << folder;
}

}  // namespace

TEST(StateHandover, Write) {
    const std::string folder = test::handover_folder();
    if (folder.empty()) GTEST_SKIP() << "HANDOVER names no folder";
    const auto game = test::game_in_level(2);
    game->view_width = 688;
    for (int frame = 0; frame < kFramesBefore; ++frame) game->step_frame(test::restless_pads(frame), 0, false);
    ASSERT_TRUE(base::make_folders(folder));
    ASSERT_EQ(game::save_state(*game, folder + "/quicksave.state"), StateResult::Ok);
    std::ofstream{folder + "/expected.txt"} << std::hex << fingerprint_after(*game) << '\n';
}

TEST(StateHandover, ReadInAnotherProcess) {
    const std::string folder = test::handover_folder();
    if (folder.empty()) GTEST_SKIP() << "HANDOVER names no folder";
    replay(folder);
}

TEST(StateHandover, ReadFromAnotherBuild) {
    const std::string folder = test::handover_folder(true);
    if (folder.empty() || !base::file_exists(folder + "/expected.txt"))
        GTEST_SKIP() << "no other build has written a state";
    replay(folder);
}
