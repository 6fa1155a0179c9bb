// The question whether to make the art pack: what each way of leaving it stores.
#include "app/pack_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/menus/menus.h"
#include "base/bytes.h"
#include "base/file.h"
#include "base/log.h"
#include "base/switch.h"
#include "support/files.h"

namespace {

using ui::MenuInput;

// At file scope because keep_line is handed over as a plain function and can carry no list of its
// own.
std::vector<std::string> logged;

void keep_line(const char* line) { logged.emplace_back(line); }

struct Leaving {
    const char* name;
    bool at_start;
    MenuInput input;
    int pack_ask_after;  // from the saved value kAskBeforePack
};

// Opens the question by both ways in, leaves it, and checks the stored answer. Backing out logs
// the same line as Not now but leaves kAskBeforePack, so a later start may ask again; Not now from
// the Art option leaves it too.
TEST(PackQuestion, OnlyNotNowAtAStartStopsTheNextStartFromAsking) {
    const Leaving cases[] = {
        {"not now at a start", true, MenuInput::Choose, app::kNoPackAtStart},
        {"back at a start", true, MenuInput::Back, app::kAskBeforePack},
        {"not now from the Art option", false, MenuInput::Choose, app::kAskBeforePack},
        {"back from the Art option", false, MenuInput::Back, app::kAskBeforePack},
    };
    for (const Leaving& leaving : cases) {
        SCOPED_TRACE(leaving.name);
        const test::TempFolder folder;
        const auto app = std::make_unique<app::App>();
        app->folders.data = folder.path();
        app->settings.pack_ask = app::kAskBeforePack;
        app->game.untouched_rom = {0};
        if (leaving.at_start) {
            app::follow_pack_making(*app);
        } else {
            app->packs.pack_asked = true;
            int art = app::kConsoleArt;
            app->change_art(art, 1);
        }
        ASSERT_EQ(app->menus.active_menu(), &app->menus.pack_menu);
        // Not now is one step below the item first highlighted; Back needs no move.
        if (leaving.input == MenuInput::Choose) app->menu_input(MenuInput::Down);
        // Drops what the set-up and the earlier cases logged, so the comparison sees this input's
        // lines alone.
        logged.clear();
        base::set_log_sink(keep_line);
        app->menu_input(leaving.input);
        base::set_log_sink(nullptr);
        EXPECT_EQ(logged, std::vector<std::string>{"16-bit art: not now"});

        EXPECT_FALSE(app->menus.pack_menu.open);
        EXPECT_EQ(app->settings.pack_ask, leaving.pack_ask_after);
        EXPECT_FALSE(app->packs.pack_requested);
        EXPECT_FALSE(app->packs.pack_making);
    }
}

/// The smallest pack that loads: no tiles, and a palette whose first colour tells the copies apart.
Bytes pack_with_colour(u32 colour) {
    const ByteSpan magic = base::as_bytes("VOP1");
    Bytes bytes(magic.begin(), magic.end());
    // Appends a word low byte first: put(1) adds 01 00 00 00.
    const auto put = [&](u32 word) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<u8>(word >> shift));
    };
    // No tiles, then the mark for a palette, then its 64 colours: the given one and 63 zeros. With
    // the magic that makes 268 bytes.
    put(0);
    put(1);
    put(colour);
    for (int i = 1; i < 64; ++i) put(0);
    return bytes;
}

// The program folder's copy holds colour 1 and the data folder's holds colour 2, so the palette
// loaded tells which copy was taken. The program's copy is tried first. Having no version file
// beside it does no harm, but one that differs or can't be read sends the loader on to the other
// copy.
TEST(PackFiles, ACopyWhoseVersionFileIsNotExactlyThisVersionIsPassedOver) {
    enum class Id { None, Exact, LineEnd, TooLargeToRead, Folder };
    const struct {
        const char* name;
        Id id;
        u32 loaded_colour;
    } cases[] = {
        {"no version file", Id::None, 1},
        {"exactly the version", Id::Exact, 1},
        {"the version and a line end", Id::LineEnd, 2},
        {"a version file too large to read", Id::TooLargeToRead, 2},
        {"a folder in the version file's place", Id::Folder, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder program, data;
        const auto app = std::make_unique<app::App>();
        app->folders = {.program = program.path(), .data = data.path()};
        const std::string first = program.path("vaskorlo16.pack");
        ASSERT_TRUE(base::write_file(first, pack_with_colour(1)));
        ASSERT_TRUE(base::write_file(data.path("vaskorlo16.pack"), pack_with_colour(2)));
        switch (c.id) {
            case Id::None: break;
            case Id::Exact: ASSERT_TRUE(base::write_file(first + ".id", base::as_bytes("v1.0.0"))); break;
            case Id::LineEnd: ASSERT_TRUE(base::write_file(first + ".id", base::as_bytes("v1.0.0\n"))); break;
            case Id::TooLargeToRead:
                ASSERT_TRUE(base::write_file(first + ".id", base::as_bytes("v1.0.0")));
                // Grows the file to 67108865 bytes, one past 64 MiB. It still begins with the
                // right version, so a reader that compared just the start would take this copy.
                std::filesystem::resize_file(std::filesystem::path(base::native_path(first + ".id")), (64u << 20) + 1);
                break;
            // A folder exists at the path yet can't be read as a file, and this must not count as
            // having no version file.
            case Id::Folder: ASSERT_TRUE(base::make_folders(first + ".id")); break;
        }
        app::load_packs(*app);
        ASSERT_TRUE(app->packs.art_pack.has_palette);
        EXPECT_EQ(app->packs.art_pack.palette[0], c.loaded_colour);
    }
}

}  // namespace
