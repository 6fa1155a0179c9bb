/*
 * Packs screens as runs, collects them in a bank and writes the bank with its pointers into the
 * image. A run is a length and one block to repeat, or a length marked with kLiteralRun and that
 * many blocks. Set `used` past the tables before the first put_screen, which appends there, and
 * call install_layout after the last, since it copies the bank as it then stands.
 */
#include "randomizer/level/pack.h"

#include <algorithm>

#include "base/bytes.h"
#include "render/level_records.h"

namespace stagegen {
namespace {

/// Shorter repeats cost no more inside a literal.
constexpr int kShortestRepeat = 3;

// Counts the block at `first` too, so the result is at least 1 for any valid index.
int repeats_at(std::span<const int> blocks, int first) {
    const int limit = std::min<int>(render::kLongestRun, blocks.size() - first);
    int count = 1;
    while (count < limit && blocks[first + count] == blocks[first]) ++count;
    return count;
}

// Runs up to the next repeat worth packing. For 1 2 2 3 3 3 the literal is 1 2 2: the pair of 2s
// stays inside, the three 3s end it.
int literal_at(std::span<const int> blocks, int first) {
    const int limit = std::min<int>(render::kLongestRun, blocks.size() - first);
    int length = 1;
    while (length < limit && repeats_at(blocks, first + length) < kShortestRepeat) ++length;
    return length;
}

}  // namespace

void put_word(Bytes& bytes, int offset, int value) {
    bytes[offset] = static_cast<u8>(value);
    bytes[offset + 1] = static_cast<u8>(value >> 8);
}

void put_bytes(Bytes& bytes, int offset, ByteSpan source) { std::ranges::copy(source, bytes.begin() + offset); }

void pack_screen(const BlockGrid& screen, Bytes& out) {
    const std::vector<int>& blocks = screen.cells;
    for (int next = 0; next < std::ssize(blocks);) {
        int length = repeats_at(blocks, next);
        if (length >= kShortestRepeat) {
            out.insert(out.end(), {static_cast<u8>(length), static_cast<u8>(blocks[next])});
        } else {
            length = literal_at(blocks, next);
            // Length and mark share a byte, so kLongestRun must stay clear of the kLiteralRun
            // bits.
            out.push_back(static_cast<u8>(render::kLiteralRun | length));
            out.insert(out.end(), blocks.begin() + next, blocks.begin() + next + length);
        }
        next += length;
    }
    // No run has length 0, so this byte can only mean the end.
    out.push_back(0);
}

int put_screen(LayoutBank& bank, const BlockGrid& screen, std::string& error) {
    Bytes packed;
    pack_screen(screen, packed);
    // Packing into a separate buffer first leaves the bank untouched on failure. A screen that
    // fills the bank exactly still fits.
    if (bank.used + packed.size() > bank.bytes.size()) {
        error = "the stage's layout is too big for a bank";
        return -1;
    }
    const int offset = bank.used;
    put_bytes(bank.bytes, offset, packed);
    bank.used += static_cast<int>(packed.size());
    return offset;
}

int install_layout(Bytes& rom, int slot, const LayoutBank& bank, int column_table) {
    const int header = render::read_level_header(rom, slot).offset;
    // The whole bank is copied, its unused tail included, over what the image held there.
    put_bytes(rom, kLayoutBankOffset, bank.bytes);
    rom[header + render::kHeaderBank] = kLayoutBankByte;
    put_word(rom, header + render::kHeaderRowTable, banked_address(0));
    put_word(rom, header + render::kHeaderColumnTable, banked_address(column_table));
    put_word(rom, render::object_table_pointer(slot), kStageObjectTable);
    return header;
}

void copy_look(Bytes& rom, int level, int slot) {
    for (const int table : kLookTables) {
        put_word(rom, level_word(table, slot), base::word_at(rom, level_word(table, level)));
    }
}

}  // namespace stagegen
