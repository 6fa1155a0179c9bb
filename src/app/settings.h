// The player's settings, and "settings.ini".
#pragma once

#include <map>
#include <string>

#include "app/input/bindings.h"

namespace app {

enum ArtChoice : int { kConsoleArt, kPackArt, kPackArt2x };
enum SmoothChoice : int { kSmoothOff, kSmoothAutomatic, kSmoothOn };

/// Whether a start without an art pack makes one.
enum PackAsk : int { kMakePackUnasked, kAskBeforePack, kNoPackAtStart };

/// The value of "fps" that holds the picture to the game's own rate.
inline constexpr int kGameRateFps = 60;

/// The settings that each of the two picture modes has for itself.
struct PictureSettings {
    int art = kPackArt;
    int widescreen = 1;  ///< 0 off, 1 the window's shape, 2 16:10, 3 16:9, 4 21:9, 5 32:9
    int smooth = kSmoothAutomatic;
    int fx3d = 1;  ///< 2 and 3 are the stereo modes, which only the file can choose
    int hud = 1;
    int shake = 1;

    bool operator==(const PictureSettings&) const = default;
};

/// The console's picture, untouched.
inline constexpr PictureSettings kOriginalPicture{0, 0, 0, 0, 0, 0};

/// Members are named as their keys. After a load every value is in its range.
struct Settings {
    std::string rom;
    std::string language = "auto";

    int enhanced = 1;         ///< the picture mode in use
    PictureSettings picture;  ///< live values; `store_preset` copies them to the mode's preset
    std::array<PictureSettings, 2> presets{kOriginalPicture, PictureSettings{}};
    std::string shader = "sharp";
    std::map<std::string, float> params;  ///< by "preset/NAME"
    int food = 0;
    int pack_ask = kMakePackUnasked;

    int fullscreen = 0, fullscreen_chosen = 0, fullscreen_exclusive = 0;
    int integer_scale = 0;
    int vsync = 1;
    int fps = 0;  ///< `kGameRateFps`, or 0 for the display's rate
    int show_fps = 0, run_timer = 0, run_seed_hud = 0;

    int volume = 80;
    int fm_music = 0;
    int rewind = 1;

    int run_length = 12, run_lives = 3, run_interludes = 0;
    int arena_bots = 1, arena_lives = 5, arena_target = 20, arena_cpu = 1;
    int arena_time = 0, arena_enemies = 0, arena_stage = 0, arena_teams = 0;

    KeyBindings keys = default_keys();  ///< player 1's
    std::array<PlayerControls, kPlayers> players;

    bool operator==(const Settings&) const = default;
};

/// A damaged line leaves its default, a number is brought into its range, and an unknown key is ignored.
Settings parse_settings(std::string_view text);
std::string settings_text(const Settings& settings);

/// The defaults when there is no file.
Settings load_settings(const std::string& path);
/// Atomic. A failure is logged and leaves the old file.
bool save_settings(const Settings& settings, const std::string& path);

void store_preset(Settings& settings);

/// Stores the live values, and makes the other mode's preset the live ones.
void switch_picture_mode(Settings& settings);

}  // namespace app
