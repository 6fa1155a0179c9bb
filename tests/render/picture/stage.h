// A hand-made level and a console that shows it, for tests of the frame builder. The tracker is told the answer.
#pragma once

#include <functional>
#include <memory>

#include "render/builder.h"

namespace test {

/// Tile n below 16 is filled with colour index n, and these are the indexes of `Stage`'s palette.
enum FlatTile : u16 { kSky, kWater, kRock, kGrass, kNight, kSand, kSnow };
inline constexpr u16 kGround = 0x8000;  ///< added to a tile: plain solid ground

class Stage {
public:
    /// Sky throughout, in ordinary play of level 2.
    explicit Stage(int columns = 128, int rows = 24);

    void set_colour(int entry, u8 colour);
    void set_tile(int tile, const std::function<int(int column, int row)>& index_at);
    void fill(int column, int row, int columns, int rows, u16 word);
    void set_state(u8 state) { machine->ram_at(ram::kGameState) = state; }
    void set_level(u8 level) { machine->ram_at(ram::kLevel) = level; }
    void set_display(bool on);
    void set_name(int column, int row, u16 word);

    /// Moves the camera, and scrolls and fills the name table as the game would.
    void look_at(int x, int y);

    /// Solid rock in rows 20 to 23. With art, a screen that shows nothing but backdrop is taken for half drawn.
    void add_floor();

    /// Switches the art on. It has one tile that nothing uses, and no palette.
    render::ArtPack& use_art(int scale = 1);
    /// Adds a backdrop of one layer, whose pixel (x, y) is `base` + 256 × y + x.
    render::ArtPack::Backdrop& add_backdrop(u8 colour, u8 variant, u32 base = 0x100000);
    /// Redraws a tile, whatever its colours, as a pixel for each position at the pack's scale.
    void redraw(int tile, const std::function<u32(int at)>& pixel_at, int frames = 1);

    /// Opens a message window as the live text layer has it; the glyphs' rows and columns are within the window.
    void show_message(const msgtext::RenderState& window, std::vector<msgtext::Placement> glyphs) {
        messages.picture = window;
        messages.glyphs = std::move(glyphs);
        inputs.messages = &messages;
    }

    /// Builds the picture `step` frames on.
    const render::Frame& next(int step = 1);
    const render::Frame& run(int pictures);
    const render::Frame& frame() const { return *now_; }

    /// The last picture's word at game coordinates, and at a level position.
    u32 word(int x, int y) const { return now_->canvas[render::game_index(x, y)]; }
    u32 level_word(int x, int y) const { return word(x - now_->cam_x, y - now_->cam_y); }
    u32 level_rgb(int x, int y) const { return level_word(x, y) & render::kRgbMask; }

    std::unique_ptr<tss::Machine> machine = std::make_unique<tss::Machine>();
    std::unique_ptr<render::Builder> builder = std::make_unique<render::Builder>();
    std::shared_ptr<render::LevelMap> map;
    render::BuildInputs inputs;
    render::ArtPack pack;
    msgtext::State messages;
    bool following = true;

private:
    std::unique_ptr<render::Frame> now_ = std::make_unique<render::Frame>();
    std::unique_ptr<render::Frame> before_ = std::make_unique<render::Frame>();
};

}  // namespace test
