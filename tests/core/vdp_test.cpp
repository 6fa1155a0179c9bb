#include <gtest/gtest.h>

#include "support/machines.h"

namespace {

using namespace tss;
using test::place;

constexpr unsigned kNames = 0x3800, kSprites = 0x3F00;

/// What a test wants on the screen. A Z80 program sends it to the chip.
struct Scene {
    Bytes regs{0x00, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03, 0x00, 0x00, 0xFF};
    Bytes vram = Bytes(kVramSize);
    Bytes cram;
    Bytes interrupt_handler{0xDB, 0xBF, 0xFB, 0xC9};

    Scene() {
        for (u8 index = 0; index < kCramSize; ++index) cram.push_back(2 * index + 1);
        vram[kSprites] = kSpriteListEnd;
    }

    /// Pattern `number`, all in the colour of that number.
    void solid_pattern(unsigned number) {
        for (unsigned i = 0; i < kPatternBytes; ++i) vram[number * kPatternBytes + i] = number >> i % 4 & 1 ? 0xFF : 0;
    }

    void sprite(unsigned index, u8 x, u8 y, u8 pattern) {
        place(vram, kSprites + index, {y, kSpriteListEnd});
        place(vram, kSprites + 128 + 2 * index, {x, pattern});
    }

    u32 colour(unsigned index) const {
        constexpr u32 kLevels[]{0, 85, 170, 255};
        const u8 c = cram[index];
        return 0xFF000000 | kLevels[c % 4] << 16 | kLevels[c / 4 % 4] << 8 | kLevels[c / 16];
    }
};

std::unique_ptr<Machine> show(const Scene& scene) {
    constexpr u16 kStart = 0x100;
    Bytes code{0x31, 0xF0, 0xDF, 0x21, 0x00, 0x40, 0x01, 0xBE, 0x00};  // LD SP; LD HL,4000; LD BC,00BE
    const auto add = [&](const Bytes& bytes) { place(code, code.size(), bytes); };
    const auto control = [&](u8 low, u8 high) { add({0x3E, low, 0xD3, 0xBF, 0x3E, high, 0xD3, 0xBF}); };
    control(0x00, 0x40);
    add({0x16, kVramSize / 256, 0xED, 0xB3, 0x15, 0x20, 0xFB});  // OTIR, 64 times
    control(0x00, 0xC0);
    add({0x06, kCramSize, 0xED, 0xB3});
    for (u8 number = 0; number < scene.regs.size(); ++number) control(scene.regs[number], 0x80 + number);
    add({0xFB, 0x18, 0xFE});  // EI, and wait

    Bytes rom{0xC3, low_byte(kStart), high_byte(kStart)};
    place(rom, kIrqVector, scene.interrupt_handler);
    place(rom, kStart, code);
    place(rom, 0x4000, scene.vram);
    place(rom, 0x8000, scene.cram);
    auto machine = test::machine_with(rom);
    for (int frame = 0; frame < 8; ++frame) machine->run_frame();
    return machine;
}

u32 pixel(const Machine& machine, int x, int y) { return machine.vdp.picture[y * kScreenWidth + x]; }

unsigned pattern_pixel(const Scene& scene, unsigned address, int x, int y) {
    unsigned value = 0;
    for (int plane = 0; plane < 4; ++plane) value |= (scene.vram[address + 4 * y + plane] >> (7 - x) & 1) << plane;
    return value;
}

/// The rules of the picture, one pixel at a time.
unsigned expected_index(const Scene& scene, int x, int y) {
    const Bytes& regs = scene.regs;
    if (!(regs[1] & 0x40) || (regs[0] & 0x20 && x < 8)) return 16 + regs[7] % 16;
    const int source_x = (x - (regs[0] & 0x40 && y < 16 ? 0 : regs[8])) & 255;
    const int source_y = (y + (regs[0] & 0x80 && x >= 192 ? 0 : regs[9])) % 224;
    const unsigned name = (regs[2] & 0x0E) * 1024 + source_y / 8 * 64 + source_x / 8 * 2;
    const unsigned word = scene.vram[name] + 256 * scene.vram[name + 1];
    const unsigned back = pattern_pixel(scene, word % 512 * 32, word & 0x200 ? 7 - source_x % 8 : source_x % 8,
                                        word & 0x400 ? 7 - source_y % 8 : source_y % 8);
    const unsigned table = regs[5] * 128 & 0x3F00;
    const int height = regs[1] & 2 ? 16 : 8;
    for (int i = 0, on_line = 0; i < 64 && scene.vram[table + i] != 0xD0 && !(word & 0x1000 && back); ++i) {
        const int row = y - 1 - (scene.vram[table + i] - (scene.vram[table + i] >= 240 ? 256 : 0));
        if (row < 0 || row >= height || ++on_line > 8) continue;
        const int column = x - (scene.vram[table + 128 + 2 * i] - (regs[0] & 8));
        const unsigned pattern = scene.vram[table + 129 + 2 * i] & (height == 16 ? 0xFE : 0xFF);
        if (column < 0 || column >= 8) continue;
        if (const unsigned front = pattern_pixel(scene, (regs[6] & 4) * 0x800 + pattern * 32, column, row))
            return 16 + front;
    }
    return back + (word & 0x800 ? 16 : 0);
}

TEST(Vdp, RandomScenesFollowTheRulesPixelForPixel) {
    for (u8 seed = 0; seed < 16; ++seed) {
        Scene scene;
        scene.vram = test::random_bytes(kVramSize, seed);
        scene.regs = test::random_bytes(11, 100 + seed);
        scene.regs[0] = static_cast<u8>(seed / 2 << 5 | (seed & 1) << 3);  // Both locks, the blank column, the shift.
        scene.regs[1] = (scene.regs[1] & 0x02) | (seed == 5 ? 0 : 0x40);
        const auto machine = show(scene);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                ASSERT_EQ(pixel(*machine, x, y), scene.colour(expected_index(scene, x, y)))
                    << "scene " << +seed << " at " << x << ", " << y;
    }
}

TEST(Vdp, TheNinthSpriteIsDroppedAndFlagged) {
    Scene scene;
    scene.solid_pattern(5);
    for (u8 i = 0; i < 8; ++i) scene.sprite(i, 8 * i, 19, 5);
    EXPECT_EQ(show(scene)->vdp.status, vdp_status::kFrameInterrupt) << "eight that only touch";

    scene.sprite(8, 100, 23, 5);
    const auto machine = show(scene);
    EXPECT_EQ(pixel(*machine, 100, 27), scene.colour(0));
    EXPECT_EQ(pixel(*machine, 100, 28), scene.colour(21));
    EXPECT_EQ(machine->vdp.status, vdp_status::kFrameInterrupt | vdp_status::kOverflow);
}

TEST(Vdp, SpritesCollideOnlyWhereBothShow) {
    struct Case {
        u8 solid_x, dot_x;
        bool collide;
    };
    for (const Case& c : {Case{50, 42, false}, Case{50, 43, true}, Case{50, 50, true}, Case{50, 51, false},
                          Case{252, 248, true}, Case{252, 249, false}}) {
        Scene scene;
        scene.solid_pattern(1);
        scene.vram[2 * kPatternBytes] = 0x01;  // One dot, at the right.
        scene.sprite(0, c.solid_x, 10, 1);
        scene.sprite(1, c.dot_x, 10, 2);
        EXPECT_EQ((show(scene)->vdp.status & vdp_status::kCollision) != 0, c.collide) << +c.dot_x;
    }
}

TEST(Vdp, ALineInterruptMovesTheRestOfThePictureSidewaysButNotDown) {
    Scene scene;
    scene.solid_pattern(3);
    for (unsigned row = 0; row < kNameTableRows; ++row) scene.vram[kNames + row * 64] = 3;
    scene.regs[0] = 0x10, scene.regs[1] = 0x60, scene.regs[10] = 99;
    scene.interrupt_handler = {0xDB, 0xBF, 0x17, 0x3F, 0x9F, 0xE6, 40,    // A = 0 at the frame interrupt, else 40
                               0xD3, 0xBF, 0x47, 0x3E, 0x88, 0xD3, 0xBF,  // to register 8
                               0x78, 0xD3, 0xBF, 0x3E, 0x89, 0xD3, 0xBF,  // and 9
                               0xFB, 0xC9};
    const auto machine = show(scene);
    EXPECT_EQ(std::pair(pixel(*machine, 0, 99), pixel(*machine, 40, 99)), std::pair(scene.colour(3), scene.colour(0)));
    EXPECT_EQ(std::pair(pixel(*machine, 0, 100), pixel(*machine, 40, 100)),
              std::pair(scene.colour(0), scene.colour(3)));
    const LineRecord& record = machine->vdp.lines[191];
    EXPECT_EQ((Bytes{record.regs.scroll_x(), record.regs.scroll_y(), record.vscroll}), (Bytes{40, 40, 0}));
}

TEST(Vdp, TheDataPortReadsThroughItsBuffer) {
    VdpState vdp;
    vdp.vram[0x3FFF] = 1, vdp.vram[0] = 2, vdp.vram[0x10] = 3;
    vdp.write_control(0xFF), vdp.write_control(0x3F);
    EXPECT_EQ((Bytes{vdp.read_data(), vdp.read_data()}), (Bytes{1, 2}));
    vdp.write_data(9);
    vdp.write_control(0x10);  // Half a pair: the address changes at once.
    EXPECT_EQ((Bytes{vdp.vram[2], vdp.read_data(), vdp.read_data()}), (Bytes{9, 9, 3}));

    vdp.write_control(0x55);
    vdp.read_status();  // Begins a new pair.
    vdp.write_control(0x77), vdp.write_control(0x88);
    EXPECT_EQ(vdp.regs.scroll_x(), 0x77);
}

}  // namespace
