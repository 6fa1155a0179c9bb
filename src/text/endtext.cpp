/*
 * Marks the ending's lines in the ROM with blank tiles whose flip bits number them, then finds
 * those marks in the name table and turns them into glyph placements. `install` copies the
 * original words, and `keep` lays out the lines for the current language and writes either the
 * marks or the originals. `placements` yields nothing from a live state until `keep` has laid the
 * lines out. A thread that has a snapshot set reads neither the state nor the machine.
 */
#include "text/endtext.h"

#include <algorithm>

#include "core/machine.h"
#include "text/name_table_view.h"

namespace endtext {
namespace {

thread_local const std::vector<Placement>* thread_snapshot = nullptr;

// A blanked line begins with a cell flipped both ways; then one cell for each bit of its number, flipped when set.
constexpr u16 kLineMark = text::kBlankTile | tss::tile::kFlipX | tss::tile::kFlipY;
constexpr u16 kSetBit = text::kBlankTile | tss::tile::kFlipX;
constexpr u16 kClearBit = text::kBlankTile | tss::tile::kFlipY;
constexpr int kNumberBits = 6;

u16 blanked_cell(std::size_t line, int cell) {
    if (cell == 0) return kLineMark;
    if (cell > kNumberBits) return text::kBlankTile;
    return line >> (cell - 1) & 1 ? kSetBit : kClearBit;
}

// Writes two bytes a cell, low byte first, so exactly the 2 * `columns` bytes that `install`
// saved.
void blank_line(u8* words, std::size_t line, int columns) {
    for (int cell = 0; cell < columns; ++cell) {
        const u16 word = blanked_cell(line, cell);
        *words++ = static_cast<u8>(word);
        *words++ = static_cast<u8>(word >> 8);
    }
}

bool holds_line(const text::NameTableView& cells, int column, int row, std::size_t line) {
    for (int cell = 0; cell <= kNumberBits; ++cell)
        if (cells.at(column + cell, row) != blanked_cell(line, cell)) return false;
    return true;
}

void lay_out_lines(State& state) {
    state.language = lang::current();
    state.lines.clear();
    for (std::size_t line = 0; line < state.originals.size(); ++line) {
        Bytes tiles;
        // Steps over the high byte of each word: the layout takes tile numbers alone.
        for (std::size_t low = 0; low < state.originals[line].size(); low += 2)
            tiles.push_back(state.originals[line][low]);
        state.lines.push_back(text::script_lines(state.script->ending[line], tiles).front());
    }
}

}  // namespace

void install(State& state, std::string_view image_sha1, ByteSpan image) {
    state = {.script = text::find_script(image_sha1)};
    if (!state.script) return;
    for (const text::ScriptText& entry : state.script->ending) {
        const ByteSpan words = image.subspan(entry.offset, 2 * std::size_t{entry.columns});
        state.originals.emplace_back(words.begin(), words.end());
    }
}

void set_thread_snapshot(const std::vector<Placement>* snapshot) { thread_snapshot = snapshot; }

void keep(State& state, tss::Machine& machine, bool translate) {
    if (!state.script) return;
    // The layout depends on the language alone, so it is redone only when that changes or after
    // `install` has emptied it.
    if (state.lines.empty() || state.language != lang::current()) lay_out_lines(state);
    for (std::size_t line = 0; line < state.originals.size(); ++line) {
        const text::ScriptText& entry = state.script->ending[line];
        if (translate) {
            // Written again at each call, so a replaced image gets its marks back.
            blank_line(&machine.rom[entry.offset], line, entry.columns);
        } else if (state.blanked) {
            std::ranges::copy(state.originals[line], &machine.rom[entry.offset]);
        }
    }
    state.blanked = translate;
}

void placements(const State* live, const tss::Machine& machine, std::vector<Placement>& out) {
    if (thread_snapshot) {
        out.assign(thread_snapshot->begin(), thread_snapshot->end());
        return;
    }
    out.clear();
    if (!live || live->lines.empty()) return;
    const State& state = *live;
    const text::NameTableView cells{machine.vdp};
    for (int row = 0; row < tss::kNameTableRows; ++row) {
        for (int column = 0; column < tss::kNameTableColumns; ++column) {
            if (cells.at(column, row) != kLineMark) continue;
            for (std::size_t line = 0; line < state.lines.size(); ++line) {
                if (!holds_line(cells, column, row, line)) continue;
                // Centres the translation in the original's width: 13 cells in 20 start 3 further
                // right.
                const int left = column + (state.script->ending[line].columns - state.lines[line].width) / 2;
                for (const text::CellGlyph& glyph : state.lines[line].glyphs)
                    out.push_back({static_cast<u8>(row),
                                   static_cast<u8>((left + glyph.column) % tss::kNameTableColumns), 0, glyph.code});
            }
        }
    }
}

}  // namespace endtext
