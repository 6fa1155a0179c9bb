// Each kind of save (settings, state, food, art pack) killed at random moments, and tried on a full disk. Whatever
// happens, the file at its place must be whole: the earlier one or the new one.
//     save_trials kill FOLDER    FOLDER is scratch space
//     save_trials full FOLDER    FOLDER is a small file system of its own, which this fills
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "app/settings.h"
#include "base/file.h"
#include "game/state_file.h"
#include "packgen/write.h"
#include "support/game.h"

namespace {

/// A saver, and the two files that it makes from two different things to save.
struct Kind {
    const char* name;
    std::string file_name;
    std::function<bool(const std::string& path, int which)> save;
    std::array<Bytes, 2> made;
};

std::vector<Kind> kinds(const std::string& folder) {
    static const auto game = test::game_in_level(1);
    static std::array<Bytes, 2> states;
    states[0] = game::state_bytes(*game);
    test::hold(*game, test::restless_pads(0), 30);
    states[1] = game::state_bytes(*game);
    static const std::array<Bytes, 2> packs{Bytes(6 << 20, 0x11), Bytes(5 << 20, 0x22)};
    std::array<app::Settings, 2> settings{};
    settings[1].volume = 10;
    settings[1].rom = std::string(3000, 'r');

    std::vector<Kind> all{
        {"settings", "settings.ini",
         [settings](const std::string& path, int which) { return app::save_settings(settings[which], path); }},
        {"state", "quicksave.state",
         [](const std::string& path, int which) {
             const Bytes& wanted = states[which];
             return game::restore_state_bytes(*game, wanted) == game::StateResult::Ok &&
                    game::save_state(*game, path) == game::StateResult::Ok;
         }},
        {"food", "food_hamburger.bin",
         [folder](const std::string& path, int) {
             game::Foods foods;
             base::remove_file(path);
             game::load_food_files(foods, test::cartridge(), folder + "/");
             return base::file_exists(path);
         }},
        {"art pack", "vaskorlo16.pack",
         [](const std::string& path, int which) {
             std::string error;
             return packgen::save_pack(path, packs[which], error);
         }},
    };
    for (Kind& kind : all) {
        const std::string path = folder + "/" + kind.file_name;
        for (int which : {0, 1}) {
            if (!kind.save(path, which)) std::fprintf(stderr, "%s: can't be saved at all\n", kind.name);
            kind.made[which] = test::read_file(path);
        }
    }
    return all;
}

/// The food's one save makes a missing file, so there the earlier file is none.
bool whole(const Kind& kind, const std::string& path) {
    const Bytes now = test::read_file(path);
    if (now.empty() && kind.file_name == "food_hamburger.bin") return true;
    return now == kind.made[0] || now == kind.made[1];
}

int kill_trials(const std::string& folder) {
    std::mt19937 random(7);
    int faults = 0;
    for (const Kind& kind : kinds(folder)) {
        const std::string path = folder + "/" + kind.file_name;
        int kills = 0, inside = 0;  // kills, and those that left a half-made file beside it
        for (int trial = 0; trial < 200; ++trial) {
            const pid_t child = fork();
            if (child == 0) {
                for (int which = 0;; which ^= 1) kind.save(path, which);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 30000)(random)));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            kills += WIFSIGNALED(status);
            inside += base::file_exists(path + ".tmp");
            base::remove_file(path + ".tmp");
            if (!whole(kind, path)) {
                std::printf("%s: trial %d left a damaged file\n", kind.name, trial);
                ++faults;
            }
        }
        std::printf("%s: killed %d times, %d of them inside a save; the file always whole\n", kind.name, kills, inside);
    }
    return faults == 0 ? 0 : 1;
}

int full_disk_trials(const std::string& folder) {
    std::vector<Kind> all = kinds(folder);
    for (Kind& kind : all) kind.save(folder + "/" + kind.file_name, 0);  // the earlier files
    {
        std::FILE* filler = std::fopen((folder + "/filler").c_str(), "wb");
        const Bytes block(4096, 0xEE);
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    int faults = 0;
    for (const Kind& kind : all) {
        const std::string path = folder + "/" + kind.file_name;
        const bool saved = kind.save(path, 1);
        const bool kept = whole(kind, path);
        const bool left_over = base::file_exists(path + ".tmp");
        std::printf("%s on a full disk: %s, %s%s\n", kind.name, saved ? "saved" : "refused",
                    kept ? "the file whole" : "THE FILE DAMAGED", left_over ? ", a .tmp left behind" : "");
        faults += !kept || left_over;
    }
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string mode = argv[1], folder = argv[2];
    base::make_folders(folder);
    return mode == "kill" ? kill_trials(folder) : mode == "full" ? full_disk_trials(folder) : 2;
}
