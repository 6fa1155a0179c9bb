/*
 * Writes a level and its screen straight into the console's memory and line records, then has
 * pictures composed from them. Cells go into the map first; look_at() then sets the tracker's
 * camera, the lines' scroll and the name table from that map, so what fill() changes reaches the
 * name table only when look_at() is called again. Pictures alternate between two frames, and
 * next() overwrites the older one.
 */
#include "render/picture/stage.h"

#include "core/rom_map.h"
#include "render/tile_keys.h"

namespace test {

using namespace render;

Stage::Stage(int columns, int rows) : map(make_level_map(columns, rows)) {
    machine->rom.resize(rom::kWorkingSize);
    // Register 2 places the name table: 0x0E << 10 is 0x3800, where set_name() writes.
    for (tss::LineRecord& line : machine->vdp.lines) line.regs[2] = 0x0E;
    set_display(true);
    const u8 colours[]{kSkyBlue, kWaterBlue, 0x06, 0x08, kNightBlue, 0x0B, kWhite};
    for (int entry = 0; entry < std::ssize(colours); ++entry) set_colour(entry, colours[entry]);
    for (int tile = 0; tile < 16; ++tile) set_tile(tile, [=](int, int) { return tile; });
    set_state(ram::running(ram::Mode::Play));
    set_level(2);
    fill(0, 0, columns, rows, kSky);
    // add_backdrop() returns a reference into this vector; room for 16 keeps earlier references
    // good until a seventeenth is added.
    pack.backdrops.reserve(16);
    builder->tracker.map = map;
    look_at(0, 0);
}

void Stage::set_colour(int entry, u8 colour) {
    machine->vdp.cram[entry] = colour;
    for (tss::LineRecord& line : machine->vdp.lines) line.cram[entry] = colour;
}

void Stage::set_tile(int tile, const std::function<int(int, int)>& index_at) {
    for (int byte = 0; byte < kPatternBytes; ++byte) {
        int bits = 0;
        // A row is four bytes, one for each bit of the index, with column 0 ending up in bit 7: a
        // tile of index 5 has 0xFF in bytes 0 and 2 of its rows and 0 in the others.
        for (int column = 0; column < 8; ++column) bits = bits * 2 + (index_at(column, byte / 4) >> byte % 4 & 1);
        machine->vdp.frame_vram[tile * kPatternBytes + byte] = static_cast<u8>(bits);
    }
}

void Stage::fill(int column, int row, int columns, int rows, u16 word) {
    for (int at = 0; at < columns * rows; ++at) map->at(column + at % columns, row + at / columns) = word;
    ++map->edits;
}

void Stage::set_display(bool on) {
    for (tss::LineRecord& line : machine->vdp.lines) line.regs[1] = on ? 0x40 : 0;
}

void Stage::set_name(int column, int row, u16 word) {
    // Rows wrap at 28 and columns at 32, so (33, 29) lands on cell (1, 1), at 0x3842.
    u8* bytes = &machine->vdp.frame_vram[0x3800 + (row % 28 * 32 + column % 32) * 2];
    bytes[0] = static_cast<u8>(word);
    bytes[1] = static_cast<u8>(word >> 8);
}

void Stage::look_at(int x, int y) {
    builder->tracker.camera_x = x;
    builder->tracker.camera_y = y;
    for (tss::LineRecord& line : machine->vdp.lines) {
        line.regs[8] = static_cast<u8>(-x);
        line.vscroll = static_cast<u8>(y % 224);
    }
    // One row more than the 24 that fit, for a y that lies between two cells.
    for (int row = y / 8; row <= y / 8 + 24; ++row) {
        for (int column = x / 8; column < x / 8 + 32; ++column) {
            set_name(column, row, map->inside(column, row) ? map->at(column, row) : 0);
        }
    }
}

void Stage::add_floor() {
    fill(0, 20, map->width, 4, kRock | kGround);
    look_at(builder->tracker.camera_x, builder->tracker.camera_y);
}

ArtPack& Stage::use_art(int scale) {
    pack.scale = scale;
    pack.tiles[0] = {};
    pack.pixels.resize(64 * scale * scale);
    inputs.art = &pack;
    return pack;
}

ArtPack::Backdrop& Stage::add_backdrop(u8 colour, u8 variant, u32 base) {
    ArtPack::Layer layer{.width = 60, .height = 250};
    for (int at = 0; at < layer.width * layer.height; ++at)
        layer.pixels.push_back(kOpaque + base + at / 60 * 256 + at % 60);
    return pack.backdrops.emplace_back(ArtPack::Backdrop{.id = colour, .variant = variant, .layers = {layer}});
}

void Stage::redraw(int tile, const std::function<u32(int)>& pixel_at, int frames) {
    // The key comes from the pattern as it is now, so set_tile() has to come first; use_art() too,
    // as it sets the scale and the pool's size.
    pack.tiles[key_any(&machine->vdp.frame_vram[tile * kPatternBytes])] = {
        ArtPack::Kind::Frames, static_cast<u32>(pack.pixels.size()), static_cast<u32>(frames)};
    for (int at = 0; at < frames * 64 * pack.scale * pack.scale; ++at) pack.pixels.push_back(pixel_at(at));
}

const Frame& Stage::next(int step) {
    machine->vdp.frame_number += step;
    builder->tracker.following = following;
    std::swap(now_, before_);
    compose(*builder, *machine, inputs, before_->valid ? before_.get() : nullptr, *now_);
    return *now_;
}

const Frame& Stage::run(int pictures) {
    while (pictures-- > 0) next();
    return *now_;
}

}  // namespace test
