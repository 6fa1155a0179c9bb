// Levels in a small hand-made ROM image.
#pragma once

#include <algorithm>
#include <vector>

#include "render/level_map.h"

namespace test {

constexpr int kLevelBank = 2;
constexpr u16 kBlockTable = 0x8000;  ///< in the block bank
constexpr u16 kBlockWords = 0x8200;  ///< block b's four tile words are at kBlockWords + 8b
constexpr u16 kFirst = 0x8000, kSecond = 0x8040;

/// An image in which block b is drawn with the tile words 4b to 4b + 3, and a level's lists go where they are put.
struct Image {
    Bytes rom = Bytes(0x18000, 0);
    u16 next_free = 0x8400;  ///< level bank

    Image() {
        for (int block = 0; block < 256; ++block) {
            put_word(render::banked_offset(render::kBlockBank, kBlockTable + 2 * block), kBlockWords + 8 * block);
            for (int corner = 0; corner < 4; ++corner)
                put_word(render::banked_offset(render::kBlockBank, kBlockWords + 8 * block + 2 * corner),
                         4 * block + corner);
        }
    }
    void put_word(int offset, int value) {
        rom[offset] = static_cast<u8>(value);
        rom[offset + 1] = static_cast<u8>(value >> 8);
    }
    void put_word_at(u16 address, int value) { put_word(render::banked_offset(kLevelBank, address), value); }
    void put_list(u16 address, const std::vector<u16>& words) {
        for (std::size_t i = 0; i < words.size(); ++i) put_word_at(static_cast<u16>(address + 2 * i), words[i]);
    }
    u16 add(const Bytes& bytes) {
        const u16 address = next_free;
        std::ranges::copy(bytes, rom.begin() + render::banked_offset(kLevelBank, address));
        next_free += static_cast<u16>(bytes.size());
        return address;
    }
    u16 add_list(const std::vector<u16>& words) {
        Bytes bytes;
        for (const u16 word : words) bytes.insert(bytes.end(), {static_cast<u8>(word), static_cast<u8>(word >> 8)});
        return add(bytes);
    }
    /// A screen of `count` blocks of number `block`, packed in runs.
    u16 add_screen(u8 block, int count = render::kScreenBlocks) {
        Bytes bytes;
        for (; count > 0; count -= 0x7F) bytes.insert(bytes.end(), {static_cast<u8>(std::min(count, 0x7F)), block});
        bytes.push_back(0);
        return add(bytes);
    }
    render::LevelSource source(int down, bool castle = false) const {
        return {.first = kFirst,
                .second = kSecond,
                .castle = castle,
                .down = down,
                .rom = rom,
                .bank = kLevelBank,
                .block_table = kBlockTable,
                .dive_rows = down};
    }
};

}  // namespace test
