/*
 * Makes the whole art pack from the cartridge once and checks it from several sides: its contents,
 * its log, its use on the title, and what a second generation under other conditions gives. The
 * shared run leaves its success, progress, error text, log and bytes in static members, which the
 * tests read and don't change. Every test first asserts that this run succeeded. Three tests call
 * the generator again, writing under another name in the same folder, and hold the outcome against
 * the shared bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <thread>

#include "base/bytes.h"
#include "base/file.h"
#include "base/sha1.h"
#include "base/switch.h"
#include "packgen/choose.h"
#include "packgen/colour.h"
#include "packgen/make.h"
#include "packgen/passes/fixed_tiles.h"
#include "render/art_keys.h"
#include "render/art_pack.h"
#include "render/canvas.h"
#include "render/colour.h"
#include "render/title/pictures.h"
#include "support/files.h"
#include "support/game.h"
#include "support/language.h"
#include "support/picture_stream.h"
#include "support/player.h"

namespace {

/// One generation on the cartridge, which the checks share.
class CartridgePack : public testing::Test {
protected:
    // Runs once, before the first test. Capturing standard error has to start before the
    // generation and end right after it, so that `log_` holds its lines. The stage test expects
    // the runs' lines in a fixed order, and this run uses one thread.
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        testing::internal::CaptureStderr();
        ok_ = packgen::make(test::cartridge(), folder_->path("art.pack"), progress_, {.threads = 1, .verbose = true},
                            error_);
        log_ = testing::internal::GetCapturedStderr();
        bytes_ = test::read_file(folder_->path("art.pack"));
        // For comparing builds for other platforms: the XML report of each run holds it.
        RecordProperty("pack_sha1", base::sha1_hex(bytes_));
    }
    static void TearDownTestSuite() { delete folder_; }

    static inline test::TempFolder* folder_ = nullptr;
    static inline packgen::Progress progress_;
    static inline bool ok_ = false;
    static inline std::string error_;
    static inline std::string log_;  ///< what the generation wrote on standard error
    static inline Bytes bytes_;

    /// The number that the log line matching `pattern` gives in its first group; -1 without such a line.
    static long logged(const std::string& pattern) {
        // `match` points into `log_`, which outlives it. The first matching line wins, and a
        // pattern needs a group of digits, since `std::stol` throws on text without a number.
        std::smatch match;
        return std::regex_search(log_, match, std::regex(pattern)) ? std::stol(match[1]) : -1;
    }
};

TEST_F(CartridgePack, LoadsAsThePacksThatTheProgramWrites) {
    ASSERT_TRUE(ok_) << error_;
    EXPECT_EQ(progress_.done, 40569);
    EXPECT_EQ(progress_.total, 40569);
    EXPECT_EQ(base::as_text(ByteSpan(bytes_).first(4)), "VOP3");
    // No temporary file may remain either. Later tests write further packs into this folder, so
    // this one has to run before them.
    EXPECT_EQ(base::list_files(folder_->path()), std::vector<std::string>{"art.pack"});

    render::ArtPack pack;
    std::string error;
    ASSERT_TRUE(pack.parse(bytes_, &error)) << error;
    EXPECT_EQ(pack.scale, 1);
    EXPECT_TRUE(pack.has_palette);
    ASSERT_EQ(pack.materials.size(), 1u);
    EXPECT_EQ(pack.materials[0].width, 256);
    EXPECT_EQ(pack.materials[0].height, 224);
    EXPECT_TRUE(std::ranges::equal(pack.palette, packgen::level_colours));
    const auto materials = std::ranges::count_if(
        pack.tiles, [](const auto& t) { return t.second.kind == render::ArtPack::Kind::Material; });
    EXPECT_GT(materials, 0) << "the close-up";
    EXPECT_GT(pack.tiles.size(), static_cast<std::size_t>(materials)) << "and tiles drawn by rule";

    const auto on_a_level = [](int channel) { return std::ranges::count(render::kLevels, channel) == 1; };
    // A pixel without the opaque bit passes whatever its colour; an opaque one needs each of its
    // three channels on a level.
    const auto painted_on_levels = [&](u32 pixel) {
        return !(pixel & render::kArtOpaque) ||
               (on_a_level(pixel >> 16 & 0xFF) && on_a_level(pixel >> 8 & 0xFF) && on_a_level(pixel & 0xFF));
    };
    EXPECT_TRUE(std::ranges::all_of(pack.pixels, painted_on_levels));
    EXPECT_TRUE(std::ranges::all_of(pack.materials[0].pixels, painted_on_levels));

    // The layers of the 27 backdrops, in the order in which the scenery lists them.
    const std::vector<std::size_t> layers{7, 7, 2, 7, 7, 7, 8, 9, 7, 6, 6, 6, 7, 2,
                                          2, 2, 1, 2, 2, 5, 2, 3, 2, 1, 1, 2, 3};
    std::vector<std::size_t> made;
    for (const render::ArtPack::Backdrop& backdrop : pack.backdrops) {
        made.push_back(backdrop.layers.size());
        for (const render::ArtPack::Layer& layer : backdrop.layers) {
            EXPECT_TRUE(std::ranges::any_of(layer.pixels, [](u32 pixel) { return pixel >> 24 != 0; }))
                << "a wholly clear layer of backdrop " << made.size() - 1;
            EXPECT_TRUE(std::ranges::all_of(layer.pixels, painted_on_levels)) << "backdrop " << made.size() - 1;
        }
    }
    EXPECT_EQ(made, layers);
}

TEST_F(CartridgePack, EveryPassFindsWhatItNeeds) {
    ASSERT_TRUE(ok_) << error_;
    // `logged` gives -1 for a missing line, so a stage that didn't report fails here just like one
    // that found nothing.
    for (const char* count :
         {R"(\((\d+) bodies)", R"(bodies, (\d+) bog)", R"(clouds: (\d+) tiles)", R"(items: (\d+) inventory)",
          R"(hall14: (\d+) tiles)", R"(curtains: (\d+) tiles)", R"(edits: (\d+) of)", R"((\d+) box corners rounded)"})
        EXPECT_GT(logged(count), 0) << count;
    // The two patterns put the group around different numbers of one line: the pixels edited, then
    // the total. Without such a line both would be -1 and equal, which the loop above rules out.
    EXPECT_EQ(logged(R"(edits: (\d+) of)"), logged(R"(edits: \d+ of (\d+))")) << "every pixel of the record's edits";

    // The cartridge's record names its own bricks, and the pack keeps the template for them.
    EXPECT_EQ(logged(R"(bricks17: (\d+) tiles)"), 4);
    const render::ArtKeys& keys = render::art_keys_for(base::sha1_hex(test::cartridge()));
    packgen::PassTiles bricks;
    packgen::make_brick_tiles(keys, bricks);
    render::ArtPack pack;
    ASSERT_TRUE(pack.parse(bytes_));
    for (const auto& [key, picture] : bricks) {
        const auto found = pack.tiles.find(key);
        ASSERT_NE(found, pack.tiles.end()) << std::hex << key;
        // A tile of kind Frames with a count of 1 has its 64 pixels in one run from `index`, row
        // by row, which is what the loop below reads.
        ASSERT_EQ(found->second.kind, render::ArtPack::Kind::Frames) << std::hex << key;
        ASSERT_EQ(found->second.count, 1u) << std::hex << key;
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(pack.pixels[found->second.index + i], packgen::tile_word(picture.at(i % 8, i / 8)))
                << std::hex << key << " at " << i;
        }
    }
}

TEST_F(CartridgePack, LogsEachStageWithTheSecondsSinceItsStart) {
    ASSERT_TRUE(ok_) << error_;
    std::vector<std::string> expected;
    // Twenty lines for the runs, 17 levels and three others, then 11 for the later stages: 31 in
    // all, with nothing else allowed in the log.
    for (int level = 1; level <= 17; ++level) expected.push_back("running l" + std::to_string(level));
    for (const char* run : {"shop", "tablet", "items"}) expected.push_back(std::string("running ") + run);
    expected.insert(
        expected.end(),
        {R"(dumps and redraws done \(\d+ redrawn, \d+\.\d s redrawing\))", "scenery: 27 backdrops",
         R"(liquids: \d+ tiles so far \(\d+ bodies, \d+ bog\))", R"(clouds: \d+ tiles)",
         R"(items: \d+ inventory tiles)", "bricks17: 4 tiles", R"(hall14: \d+ tiles)", R"(\d+ box corners rounded)",
         R"(curtains: \d+ tiles)", R"(edits: \d+ of \d+ pixels)",
         ".*art\\.pack: \\d+ tiles, 1 materials, 27 backdrops, a palette; \\d+ tiles redrawn differently in "
         "different places"});
    std::vector<std::string> lines;
    // Cuts the log at its line ends. A last piece without one is still kept, while a log that ends
    // with one gives no empty line, since `start` has then reached its size.
    for (std::size_t start = 0; start < log_.size();) {
        const std::size_t end = log_.find('\n', start);
        lines.push_back(log_.substr(start, end - start));
        start = end == std::string::npos ? log_.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), expected.size()) << log_;
    // The seconds take five places with one decimal, so 7.3 has two blanks before it and 12.0 has
    // one. The whole line must match, not just a part of it.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex("pack: [ \\d]{2}\\d\\.\\d s: " + expected[i]))) << lines[i];
}

TEST_F(CartridgePack, DependsOnTheImageAlone) {
    ASSERT_TRUE(ok_) << error_;
    // State that the pack must not pick up: a wide view, a game under way and French as the
    // language, all in place while the second pack is made from another thread and with three
    // workers.
    const auto player = test::new_game();
    player->inputs.widescreen = true;
    player->view_width = 688;
    player->start_run(7, true, {});
    test::hold(*player, 0, 30);
    const test::InLanguage french(lang::kFrench);

    packgen::Progress progress;
    std::string error;
    bool made = false;
    std::thread maker(
        [&] { made = packgen::make(test::cartridge(), folder_->path("again.pack"), progress, {.threads = 3}, error); });
    // `made` and `error` are written on the other thread, so they may be read only after the join.
    maker.join();
    ASSERT_TRUE(made) << error;
    EXPECT_TRUE(test::read_file(folder_->path("again.pack")) == bytes_);
}

TEST_F(CartridgePack, UnderTheEarlierHallRuleTheHallsTilesKeepTheirRedrawnPictures) {
    ASSERT_TRUE(ok_) << error_;
    const base::SwitchOverride old_hall{"VO_HALL14_OLD"};
    packgen::Progress progress;
    std::string error;
    testing::internal::CaptureStderr();
    const bool made =
        packgen::make(test::cartridge(), folder_->path("hall.pack"), progress, {.threads = 3, .verbose = true}, error);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(log.find("hall14"), std::string::npos) << log;

    render::ArtPack present, earlier;
    ASSERT_TRUE(present.parse(bytes_));
    ASSERT_TRUE(earlier.parse(test::read_file(folder_->path("hall.pack"))));
    const auto pixels = [](const render::ArtPack& pack, u64 key) {
        const auto found = pack.tiles.find(key);
        // A key that the pack doesn't have gives an empty list, which the loop below tells apart
        // from a picture.
        if (found == pack.tiles.end()) return std::vector<u32>{};
        const auto first = pack.pixels.begin() + found->second.index;
        return std::vector<u32>(first, first + 64 * found->second.count);
    };
    const render::ArtKeys& keys = render::art_keys_for(base::sha1_hex(test::cartridge()));
    std::vector<u64> hall;
    for (const render::ArtKeys::HallTile& column : keys.hall_columns) hall.push_back(column.key);
    hall.insert(hall.end(), keys.hall_others.begin(), keys.hall_others.end());
    int recoloured = 0;
    for (const u64 key : hall) {
        const std::vector<u32> now = pixels(present, key), before = pixels(earlier, key);
        // Not each of the hall's keys need be in the pack, so one that is missing there is passed
        // over. One that is present must be in the earlier pack too.
        if (now.empty()) continue;
        EXPECT_FALSE(before.empty()) << std::hex << key << " is still redrawn";
        recoloured += now != before;
    }
    EXPECT_GT(recoloured, 0) << "of " << logged(R"(hall14: (\d+) tiles)") << " captured hall tiles";
}

TEST_F(CartridgePack, TheTitlesFramesShowTheirOwnPictureAndNotTheScenery) {
    // The title is never captured, so its tiles find art only by their pattern alone, as clouds drawn by rule do.
    ASSERT_TRUE(ok_) << error_;
    render::ArtPack pack;
    ASSERT_TRUE(pack.parse(bytes_));
    const auto machine = test::power_on();
    machine->quiet = false;  // for the console's own picture
    test::PictureStream stream;
    test::BuildJob job;
    job.inputs.art = &pack;
    job.inputs.title_cursor = 0;
    for (int frame = 0; frame < 250; ++frame) {
        test::hold(*machine, 0);
        stream.run_job(*machine, job);
    }
    ASSERT_EQ(machine->ram_at(ram::kGameState) & 0x0E, 0) << "on the title";
    const render::Frame& frame = *stream.current();
    int closed = 0;
    for (const render::TitleRect& rect : render::kTitleRects) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                const u32 console = machine->vdp.picture[y * render::kGameWidth + x] & render::kRgbMask;
                // Pale yellow pixels of the console's picture are left out. Every other pixel in
                // the rectangles has to be closed on the canvas, and night blue ones also have to
                // show the pack's night blue, except in rows 128 to 133.
                if (console == render::console_rgb(render::kPaleYellow)) continue;
                const u32 word = frame.canvas[render::game_index(x, y)];
                ASSERT_FALSE(render::is_open(word)) << x << ", " << y;
                ++closed;
                const bool under_caption = y >= 128 && y < 134;
                if (console == render::console_rgb(render::kNightBlue) && !under_caption) {
                    EXPECT_EQ(word & render::kRgbMask, pack.colour(render::kNightBlue)) << x << ", " << y;
                }
            }
        }
    }
    // Guards the loops above, which would pass if they skipped nearly every pixel.
    EXPECT_GT(closed, 16000) << "nearly all of the frames' pixels";
}

TEST_F(CartridgePack, AFailedWriteLeavesTheEarlierPack) {
    ASSERT_TRUE(ok_) << error_;
    const std::string path = folder_->path("kept.pack");
    base::write_file(path, bytes_);
    // The generation writes to this name first, as the expected error shows. A folder there makes
    // the write fail before the kept pack is touched.
    base::make_folders(path + ".tmp");  // in the way of the temporary file
    packgen::Progress progress;
    std::string error;
    EXPECT_FALSE(packgen::make(test::cartridge(), path, progress, {}, error));
    EXPECT_EQ(error, "can't write " + path + ".tmp");
    EXPECT_TRUE(test::read_file(path) == bytes_);
}

}  // namespace
