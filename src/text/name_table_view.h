#pragma once

#include "base/numbers.h"
#include "core/vdp.h"

namespace text {

/// The cells of the name table in use. Columns and rows wrap, as they do on screen.
struct NameTableView {
    const tss::VdpState& vdp;

    u16 address(int column, int row) const {
        const int cell = base::floor_mod(row, tss::kNameTableRows) * tss::kNameTableColumns +
                         base::floor_mod(column, tss::kNameTableColumns);
        return static_cast<u16>(vdp.regs.name_table() + 2 * cell);
    }

    u16 at(int column, int row) const {
        const u16 low = address(column, row);
        return static_cast<u16>(vdp.vram[low] | vdp.vram[low + 1] << 8);
    }
};

}  // namespace text
