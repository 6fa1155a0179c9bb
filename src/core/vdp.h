// The video chip in its tile mode.
#pragma once

#include <array>

#include "base/types.h"

namespace tss {

inline constexpr int kScreenWidth = 256;
inline constexpr int kScreenHeight = 192;
inline constexpr int kFrameInterruptLine = 193;

inline constexpr unsigned kVramSize = 0x4000;
inline constexpr unsigned kCramSize = 32;
inline constexpr unsigned kSpritePalette = 16;  ///< The first colour of the second palette.
inline constexpr unsigned kPatternBytes = 32;   ///< 8 rows of 4 planes; bit 7 is the leftmost pixel.
inline constexpr int kNameTableColumns = 32;
inline constexpr int kNameTableRows = 28;

inline constexpr int kSpriteCount = 64;
inline constexpr int kSpritesPerLine = 8;
inline constexpr u8 kSpriteListEnd = 0xD0;           ///< As a y byte.
inline constexpr unsigned kSpritePairsOffset = 128;  ///< From the table's y bytes to its (x, pattern) pairs.

/// The bits of a name table word. The chip ignores bits 13-15.
namespace tile {
inline constexpr u16 kPattern = 0x01FF;
inline constexpr u16 kFlipX = 0x0200;
inline constexpr u16 kFlipY = 0x0400;
inline constexpr u16 kSecondPalette = 0x0800;
inline constexpr u16 kPriority = 0x1000;
}  // namespace tile

namespace vdp_status {
inline constexpr u8 kCollision = 0x20;
inline constexpr u8 kOverflow = 0x40;
inline constexpr u8 kFrameInterrupt = 0x80;
}  // namespace vdp_status

using Vram = std::array<u8, kVramSize>;
using Cram = std::array<u8, kCramSize>;
using Picture = std::array<u32, kScreenWidth * kScreenHeight>;

/// A six-bit colour (red lowest) as 0xFFRRGGBB.
constexpr u32 expand_colour(u8 colour) {
    return 0xFF000000u | ((colour & 3u) << 16 | (colour >> 2 & 3u) << 8 | (colour >> 4 & 3u)) * 85;
}

/// The screen line of a sprite's top row: one below its y byte, which wraps from 240 on.
constexpr int sprite_top(u8 y) { return (y >= 240 ? y - 256 : y) + 1; }

/// Registers 0 to 10, by number or by meaning.
struct VdpRegisters : std::array<u8, 11> {
    bool sprites_shifted() const { return (*this)[0] & 0x08; }  ///< 8 pixels to the left.
    bool line_interrupts_on() const { return (*this)[0] & 0x10; }
    bool left_column_blank() const { return (*this)[0] & 0x20; }
    bool top_rows_locked() const { return (*this)[0] & 0x40; }       ///< Lines 0-15 do not scroll horizontally.
    bool right_columns_locked() const { return (*this)[0] & 0x80; }  ///< Columns 24-31 do not scroll vertically.
    bool tall_sprites() const { return (*this)[1] & 0x02; }
    bool frame_interrupts_on() const { return (*this)[1] & 0x20; }
    bool display_on() const { return (*this)[1] & 0x40; }
    int sprite_height() const { return tall_sprites() ? 16 : 8; }
    unsigned name_table() const { return ((*this)[2] & 0x0Eu) << 10; }
    unsigned sprite_table() const { return ((*this)[5] & 0x7Eu) << 7; }
    unsigned sprite_patterns() const { return ((*this)[6] & 0x04u) << 11; }
    unsigned border_index() const { return kSpritePalette + ((*this)[7] & 0x0Fu); }
    u8 scroll_x() const { return (*this)[8]; }
    u8 scroll_y() const { return (*this)[9]; }
    u8 line_interval() const { return (*this)[10]; }
};

/// What was in force when a visible line began.
struct LineRecord {
    VdpRegisters regs{};
    Cram cram{};
    u8 vscroll = 0;  ///< Register 9 as latched at line 0.

    bool operator==(const LineRecord&) const = default;
};

/// The part of the chip that a program can observe. Memories and registers may be written directly.
struct VdpState {
    Vram vram{};
    Cram cram{};
    VdpRegisters regs{};
    u16 address = 0;
    u8 code = 0;     ///< Bits 7-6 of the last second control byte.
    u8 latch = 0;    ///< The first control byte of a pair.
    u8 latched = 0;  ///< 1 between the two bytes of a pair.
    u8 read_buffer = 0;
    u8 status = 0;
    u8 line_counter = 0;
    u8 line_interrupt = 0;  ///< 1 while one is pending.
    u8 vscroll = 0;
    u32 frame_number = 0;  ///< The machine's frame counter as line 0 began.

    bool operator==(const VdpState&) const = default;

    void write_control(u8 value);
    void write_data(u8 value);
    u8 read_status();
    u8 read_data();

    /// The level of the interrupt line.
    bool irq_pending() const {
        return ((status & vdp_status::kFrameInterrupt) && regs.frame_interrupts_on()) ||
               (regs.line_interrupts_on() && line_interrupt);
    }
};

/// Which sprites touch which line. It is checked against the table's bytes at each use, so it is never stale.
struct SpriteIndex {
    std::array<u8, kSpriteCount> y_bytes{};
    int height = 0;
    std::array<u64, kScreenHeight> on_line{};  ///< Bit n: sprite n.
};

/// Colour memory as pixel words, twice over. Checked at each use in the same way.
struct ExpandedPalette {
    Cram cram{};
    std::array<u32, 2 * kCramSize> words;

    ExpandedPalette() { words.fill(expand_colour(0)); }
};

/// The chip with what it has produced of the current frame.
struct Vdp : VdpState {
    Vram frame_vram{};  ///< Video memory as line 0 began.
    std::array<LineRecord, kScreenHeight> lines{};
    Picture picture{};  ///< 0xFFRRGGBB.
    SpriteIndex sprite_index;
    ExpandedPalette palette;

    Vdp() { reset(); }
    void reset();

    /// Begins a line (0 to 261): keeps its records, draws it if asked, and raises the flags and interrupts that are
    /// due. Everything but `picture` is the same whether it draws or not.
    void step_line(int line, u64 frame, bool draw);
};

}  // namespace tss
