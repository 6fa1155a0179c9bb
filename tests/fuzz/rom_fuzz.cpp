// A ROM file, as the program takes it: read (from a zip too), normalised, identified, installed and played.
#include "base/file.h"
#include "base/rom_file.h"
#include "fuzz/seeds.h"
#include "support/game.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One cartridge in three forms, bare, behind 512 zero bytes and zipped, so that mutation has a
    // start on each way in.
    fuzz::write_seeds_if_asked([] {
        Bytes headed(512, 0);
        headed.insert(headed.end(), test::cartridge().begin(), test::cartridge().end());
        return std::vector<Bytes>{test::cartridge(), headed, test::zip_of("game.tss", test::cartridge(), "-9")};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    static const test::TempFolder folder;
    static const std::string path = folder.path("rom");
    // The folder, path and game are made once and serve each input in this process, so a game can
    // carry something over from earlier inputs.
    static const auto game = std::make_unique<game::Game>();
    // The loader takes a path, so the bytes must go through a real file.
    base::write_file(path, ByteSpan(data, size));

    Bytes image;
    if (base::load_rom_file(path, image) != base::RomFileResult::Ok) return 0;
    std::string error;
    if (!game->install_rom(base::normalize_rom(std::move(image)), error)) return 0;
    game->build_in_step = false;
    test::hold(*game, tss::pad::kButton1, 3);
    return 0;
}
