// Where the game itself says that its view is.
#pragma once

#include "core/machine.h"
#include "core/ram_map.h"

namespace test {

struct Place {
    int x, y;
    bool operator==(const Place&) const = default;
};

/// The level pixel at the view's top-left corner, from the cell that the game says is the first whole one and where
/// its scroll registers put that cell. Taken before a frame, it is the place of the picture that the frame shows.
inline Place true_camera(const tss::Machine& machine) {
    const auto flag = [&](u16 address, u8 bit) { return (machine.ram_at(address) & bit) != 0; };
    // Below a shaft the game counts rows from its foot.
    const bool past_shaft =
        flag(ram::kLevelScrollFlags, ram::scroll::kDown) && !flag(ram::kScrollFlags, ram::scroll::kDown);
    const int row = machine.ram_at(past_shaft ? ram::kRowLimit : ram::kScreenRow);
    const int left = 32 * machine.ram_at(ram::kScreenColumn) + machine.ram_word(ram::kPlaceInScreenX) / 0x80;
    const int top = 24 * row + machine.ram_word(ram::kPlaceInScreenY) / 0x80;
    const tss::VdpRegisters& regs = machine.vdp.regs;
    const int first_column = (256 + 7 - regs.scroll_x()) / 8;
    const int shown_at = 8 * first_column + regs.scroll_x() - 256;
    return {8 * left - shown_at, 8 * top + regs.scroll_y() % 8};
}

}  // namespace test
