/*
 * Turns the settings into lines of "key=value" and back. `visit_keys` holds the one list of fixed
 * keys and is run with a `FileReader` or a `FileWriter`, so a key added there is both read and
 * written. Reading starts from the defaults and replaces only what the text gives in usable form;
 * shader parameters have free names and are handled apart. The live picture values belong to one
 * of two presets, chosen by `enhanced`, and go back to it only through `store_preset`.
 */
#include "app/settings.h"

#include <algorithm>
#include <cmath>

#include "base/bytes.h"
#include "base/file.h"
#include "base/log.h"

namespace app {
namespace {

constexpr std::size_t kLargestFile = 1 << 20;
constexpr std::string_view kParamPrefix = "param.";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Ties a key to an `int` member and the range it is clamped to, both ends included. The default
// range is that of an on/off setting.
template <class Record>
struct NumberKey {
    const char* name;
    int Record::*member;
    int low = 0;
    int high = 1;
};

// A range here can't have gaps. "fps=30" passes as lying within 0 to 60, and `parse_settings` then
// makes it 0.
constexpr NumberKey<Settings> kNumberKeys[]{
    {"enhanced", &Settings::enhanced},
    {"food", &Settings::food},
    {"pack_ask", &Settings::pack_ask, 0, 2},
    {"fullscreen", &Settings::fullscreen},
    {"fullscreen_chosen", &Settings::fullscreen_chosen},
    {"fullscreen_exclusive", &Settings::fullscreen_exclusive},
    {"integer_scale", &Settings::integer_scale},
    {"vsync", &Settings::vsync},
    {"fps", &Settings::fps, 0, kGameRateFps},
    {"show_fps", &Settings::show_fps},
    {"run_timer", &Settings::run_timer},
    {"run_seed_hud", &Settings::run_seed_hud},
    {"volume", &Settings::volume, 0, 100},
    {"fm_music", &Settings::fm_music},
    {"rewind", &Settings::rewind},
    {"run_length", &Settings::run_length, 1, 120},
    {"run_lives", &Settings::run_lives, 1, 9},
    {"run_interludes", &Settings::run_interludes},
    {"arena_bots", &Settings::arena_bots, 0, 3},
    {"arena_lives", &Settings::arena_lives, 1, 9},
    {"arena_target", &Settings::arena_target, 1, 99},
    {"arena_cpu", &Settings::arena_cpu, 0, 2},
    {"arena_time", &Settings::arena_time, 0, 5},
    {"arena_enemies", &Settings::arena_enemies},
    {"arena_stage", &Settings::arena_stage, 0, 8},
    {"arena_teams", &Settings::arena_teams, 0, 3},
};

/// In the order of a preset's six values. Shake has no key of its own.
constexpr NumberKey<PictureSettings> kPictureKeys[]{
    {"art", &PictureSettings::art, 0, 2},
    {"widescreen", &PictureSettings::widescreen, 0, 5},
    {"smooth", &PictureSettings::smooth, 0, 2},
    {"fx3d", &PictureSettings::fx3d, 0, 3},
    {"hud", &PictureSettings::hud},
    {nullptr, &PictureSettings::shake},
};

/// Each name is followed by the player's number.
constexpr NumberKey<PlayerControls> kPlayerKeys[]{
    {"swap_p", &PlayerControls::swap},
    {"rumble", &PlayerControls::rumble},
    {"pad_place", &PlayerControls::place, 0, kPlayers},
};

/// Hands every fixed key to `file`, which reads or writes it.
template <class File, class Record>
void visit_keys(File& file, Record& settings) {
    // `Record` is `Settings` when reading and `const Settings` when writing, so both visitors need
    // the same method names and compatible arguments.
    file.text("rom", settings.rom);
    file.text("language", settings.language);
    file.text("shader", settings.shader);
    for (const auto& key : kNumberKeys) file.number(key.name, settings.*key.member, key.low, key.high);
    file.preset("preset0", settings.presets[0]);
    file.preset("preset1", settings.presets[1]);
    // Must come after "enhanced" and both presets: the reader starts the live picture from
    // `presets[enhanced]`, and the clamp to 0 or 1 keeps that index inside the array.
    file.live_picture(settings);
    for (int action = 0; action < kActionCount; ++action) {
        file.text("key_" + std::string(action_name(Action{action})), settings.keys[action]);
    }
    for (int player = 0; player < kPlayers; ++player) {
        auto& controls = settings.players[player];
        // Players count from 1 in the file: `players[0]` has "swap_p1", "rumble1" and keys that
        // start with "pad1_".
        const std::string number = std::to_string(player + 1);
        for (const auto& key : kPlayerKeys) file.number(key.name + number, controls.*key.member, key.low, key.high);
        for (int action = 0; action < kActionCount; ++action) {
            file.button("pad" + number + "_" + std::string(action_name(Action{action})), controls.buttons[action]);
        }
    }
}

// The map holds views into the text it was given, so that text must outlive the reader. What goes
// into the settings is copied.
struct FileReader {
    std::map<std::string_view, std::string_view> values;

    explicit FileReader(std::string_view file) {
        // Left in place, the mark would become part of the first line's key, which would then not
        // be found.
        if (file.starts_with(kByteOrderMark)) file.remove_prefix(kByteOrderMark.size());
        for (const std::string_view line : base::split(file, '\n')) {
            // Split at the first "=", so a value may hold more of them. A line without one is
            // skipped, and of two lines with the same key the later wins.
            const std::size_t equals = line.find('=');
            if (equals != line.npos) values[base::trim(line.substr(0, equals))] = base::trim(line.substr(equals + 1));
        }
    }

    std::optional<std::string_view> find(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional{found->second};
    }

    // A key that is there with nothing after the "=" sets an empty string; only a missing key
    // keeps the default.
    void text(const std::string& key, std::string& value) const { value = std::string(find(key).value_or(value)); }

    void number(const std::string& key, int& value, int low, int high) const {
        // What doesn't parse falls back to the present value, and the clamp comes last:
        // "volume=250" gives 100.
        value = std::clamp(base::parse_number<int>(find(key).value_or("")).value_or(value), low, high);
    }

    void button(const std::string& key, PadButton& value) const {
        if (const auto name = find(key)) value = parse_button(*name).value_or(value);
    }

    void preset(const std::string& key, PictureSettings& value) const {
        const auto fields = base::split(find(key).value_or(""), ',');
        // A preset is taken whole or not at all. A wrong count, or one field that is no number,
        // leaves the default, since `value` is assigned only at the end.
        if (fields.size() != std::size(kPictureKeys)) return;
        PictureSettings parsed;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto field = base::parse_number<int>(base::trim(fields[i]));
            if (!field) return;
            parsed.*kPictureKeys[i].member = std::clamp(*field, kPictureKeys[i].low, kPictureKeys[i].high);
        }
        value = parsed;
    }

    void live_picture(Settings& settings) const {
        // The preset supplies whatever the live keys leave out. Shake, which has no key, always
        // comes from it.
        settings.picture = settings.presets[settings.enhanced];
        for (const auto& key : kPictureKeys) {
            if (key.name) number(key.name, settings.picture.*key.member, key.low, key.high);
        }
    }
};

struct FileWriter {
    std::string file;

    /// A line end in a value, as a file's name may hold, would start a key of its own.
    void text(const std::string& key, std::string_view value) {
        file.append(key).append("=").append(value.substr(0, value.find('\n'))).append("\n");
    }

    // The range is accepted only to match the reader's signature; values are written as they are.
    void number(const std::string& key, int value, int = 0, int = 0) { text(key, std::to_string(value)); }
    void button(const std::string& key, PadButton value) { text(key, button_name(value)); }

    void preset(const std::string& key, const PictureSettings& value) {
        std::string fields;
        // The fields have no names, so the order of `kPictureKeys` is the file format: moving an
        // entry would change the meaning of saved presets. The default picture is written as
        // "1,1,1,1,1,1".
        for (const auto& field : kPictureKeys)
            fields += (fields.empty() ? "" : ",") + std::to_string(value.*field.member);
        text(key, fields);
    }

    // The live shake is not written here, so a change to it is saved only once `store_preset` has
    // put it in a preset.
    void live_picture(const Settings& settings) {
        for (const auto& key : kPictureKeys) {
            if (key.name) number(key.name, settings.picture.*key.member);
        }
    }
};

}  // namespace

Settings parse_settings(std::string_view text) {
    Settings settings;
    const FileReader file(text);
    visit_keys(file, settings);
    for (const auto& [key, value] : file.values) {
        const auto real = key.starts_with(kParamPrefix) ? base::parse_number<float>(value) : std::nullopt;
        // Infinities and NaN are dropped. A NaN would also make the settings unequal to themselves
        // under `operator==`.
        if (real && std::isfinite(*real)) settings.params[std::string(key.substr(kParamPrefix.size()))] = *real;
    }
    // The two ranges that have gaps.
    if (settings.fps != kGameRateFps) settings.fps = 0;
    // The values left are 0 to 3 and 5.
    if (settings.arena_time == 4) settings.arena_time = 3;
    return settings;
}

std::string settings_text(const Settings& settings) {
    FileWriter writer;
    visit_keys(writer, settings);
    // "%g" keeps six significant digits, so a finer value comes back rounded.
    for (const auto& [key, value] : settings.params) writer.file += base::format("param.%s=%g\n", key.c_str(), value);
    return writer.file;
}

Settings load_settings(const std::string& path) {
    Bytes bytes;
    // The result is not needed: without a file `bytes` stays empty, and parsing an empty text
    // gives the defaults.
    base::load_file(path, kLargestFile, bytes);
    return parse_settings(base::as_text(bytes));
}

bool save_settings(const Settings& settings, const std::string& path) {
    const bool saved = base::save_atomically(path, base::as_bytes(settings_text(settings))) == base::SaveResult::Ok;
    if (!saved) base::log("settings: %s can't be written", path.c_str());
    return saved;
}

void store_preset(Settings& settings) { settings.presets[settings.enhanced] = settings.picture; }

void switch_picture_mode(Settings& settings) {
    // The live values must be stored before `picture` is overwritten below, or the changes made in
    // this mode would be lost.
    store_preset(settings);
    // Swaps 0 and 1, and relies on `enhanced` being one of them.
    settings.enhanced = 1 - settings.enhanced;
    settings.picture = settings.presets[settings.enhanced];
}

}  // namespace app
