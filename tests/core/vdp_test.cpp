/*
 * Checks the video chip in two ways. For whole pictures, a Scene holds the registers and memory
 * wanted, show turns it into a Z80 program that loads the chip through its ports, and pixels are
 * compared with scene colours, in places through a second, slow model that works out one pixel at
 * a time. For ports, counters and interrupts, the tests drive the chip's state directly or replace
 * the processor with a callback. Scenes end in an endless loop, so the status flags stay up unless
 * an interrupt handler reads them.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "support/machines.h"

namespace {

using namespace tss;
using test::place;

// These follow from the registers of a fresh Scene: (0xFF & 0x0E) * 1024 = 0x3800, and 0xFF * 128
// & 0x3F00 = 0x3F00. A scene that moves its tables cannot use them.
constexpr unsigned kNames = 0x3800, kSprites = 0x3F00;

/// What a test wants on the screen. A Z80 program sends it to the chip.
struct Scene {
    // Display on, both interrupts off, no scrolling, and sprite patterns from address 0.
    Bytes regs{0x00, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03, 0x00, 0x00, 0xFF};
    Bytes vram = Bytes(kVramSize);
    Bytes cram;
    // Reads the status, which withdraws the request, before turning interrupts on again.
    Bytes interrupt_handler{0xDB, 0xBF, 0xFB, 0xC9};

    Scene() {
        // Gives the odd values 1 to 63, all different, so a pixel taken from the wrong entry shows
        // the wrong colour.
        for (u8 index = 0; index < kCramSize; ++index) cram.push_back(2 * index + 1);
        // Without the end mark, the zeros in memory would be 64 sprites at the top left.
        vram[kSprites] = kSpriteListEnd;
    }

    /// Pattern `number`, all in the colour of that number.
    void solid_pattern(unsigned number) {
        // Byte i belongs to plane i % 4, so number 5 becomes FF 00 FF 00 on each row. Only the low
        // four bits of the number make a colour.
        for (unsigned i = 0; i < kPatternBytes; ++i) vram[number * kPatternBytes + i] = number >> i % 4 & 1 ? 0xFF : 0;
    }

    // Also writes the end mark into the next entry, so sprites must be added in rising order:
    // setting an earlier one again cuts off those after it. The sprite's top row appears on line y
    // + 1.
    void sprite(unsigned index, u8 x, u8 y, u8 pattern) {
        place(vram, kSprites + index, {y, kSpriteListEnd});
        place(vram, kSprites + 128 + 2 * index, {x, pattern});
    }

    // An entry has two bits each of red, green and blue from the bottom up. It must be below 64,
    // or the blue would index past the four levels.
    u32 colour(unsigned index) const {
        constexpr u32 kLevels[]{0, 85, 170, 255};
        const u8 c = cram[index];
        return 0xFF000000 | kLevels[c % 4] << 16 | kLevels[c / 4 % 4] << 8 | kLevels[c / 16];
    }
};

std::unique_ptr<Machine> show(const Scene& scene) {
    constexpr u16 kStart = 0x100;
    // B = 0 makes OTIR send 256 bytes, and C is the data port.
    Bytes code{0x31, 0xF0, 0xDF, 0x21, 0x00, 0x40, 0x01, 0xBE, 0x00};  // LD SP; LD HL,4000; LD BC,00BE
    const auto add = [&](const Bytes& bytes) { place(code, code.size(), bytes); };
    // Sends one control pair: the low byte, then the high byte with the code in its top two bits.
    const auto control = [&](u8 low, u8 high) { add({0x3E, low, 0xD3, 0xBF, 0x3E, high, 0xD3, 0xBF}); };
    control(0x00, 0x40);
    // The jump goes back to the OTIR until D is 0. After 64 * 256 bytes HL has moved from 4000 to
    // 8000, just where the colours lie, so it needs no reloading.
    add({0x16, kVramSize / 256, 0xED, 0xB3, 0x15, 0x20, 0xFB});  // OTIR, 64 times
    control(0x00, 0xC0);
    add({0x06, kCramSize, 0xED, 0xB3});
    // Registers come after the memory, and EI after the registers, so no interrupt can break into
    // a control pair.
    for (u8 number = 0; number < scene.regs.size(); ++number) control(scene.regs[number], 0x80 + number);
    add({0xFB, 0x18, 0xFE});  // EI, and wait

    Bytes rom{0xC3, low_byte(kStart), high_byte(kStart)};
    place(rom, kIrqVector, scene.interrupt_handler);
    place(rom, kStart, code);
    place(rom, 0x4000, scene.vram);
    place(rom, 0x8000, scene.cram);
    auto machine = test::machine_with(rom);
    // OTIR takes 21 cycles a byte, so video memory alone needs 344064 cycles, or 5.8 frames of
    // 59736. Eight leave at least one whole frame drawn from the finished scene.
    for (int frame = 0; frame < 8; ++frame) machine->run_frame();
    return machine;
}

u32 pixel(const Machine& machine, int x, int y) { return machine.vdp.picture[y * kScreenWidth + x]; }

// Each row has four bytes, one per plane, with the leftmost pixel in bit 7. A y from 8 to 15 runs
// on into the next pattern, which tall sprites depend on.
unsigned pattern_pixel(const Scene& scene, unsigned address, int x, int y) {
    unsigned value = 0;
    for (int plane = 0; plane < 4; ++plane) value |= (scene.vram[address + 4 * y + plane] >> (7 - x) & 1) << plane;
    return value;
}

/// The rules of the picture, one pixel at a time.
unsigned expected_index(const Scene& scene, int x, int y) {
    const Bytes& regs = scene.regs;
    // The backdrop comes from the second sixteen colours.
    if (!(regs[1] & 0x40) || (regs[0] & 0x20 && x < 8)) return 16 + regs[7] % 16;
    // The horizontal lock keeps the top 16 lines still, and the vertical lock below the right 64
    // pixels. The map is 28 rows high, so y wraps at 224 and not at 256.
    const int source_x = (x - (regs[0] & 0x40 && y < 16 ? 0 : regs[8])) & 255;
    const int source_y = (y + (regs[0] & 0x80 && x >= 192 ? 0 : regs[9])) % 224;
    const unsigned name = (regs[2] & 0x0E) * 1024 + source_y / 8 * 64 + source_x / 8 * 2;
    const unsigned word = scene.vram[name] + 256 * scene.vram[name + 1];
    const unsigned back = pattern_pixel(scene, word % 512 * 32, word & 0x200 ? 7 - source_x % 8 : source_x % 8,
                                        word & 0x400 ? 7 - source_y % 8 : source_y % 8);
    const unsigned table = regs[5] * 128 & 0x3F00;
    const int height = regs[1] & 2 ? 16 : 8;
    // The list stops at 64 entries or at 0xD0. A background pixel with priority hides sprites only
    // if it is not colour 0.
    for (int i = 0, on_line = 0; i < 64 && scene.vram[table + i] != 0xD0 && !(word & 0x1000 && back); ++i) {
        const int row = y - 1 - (scene.vram[table + i] - (scene.vram[table + i] >= 240 ? 256 : 0));
        // Counts a sprite as soon as it is on the line, before looking at its column, so the ninth
        // is dropped even where the other eight are far away.
        if (row < 0 || row >= height || ++on_line > 8) continue;
        const int column = x - (scene.vram[table + 128 + 2 * i] - (regs[0] & 8));
        const unsigned pattern = scene.vram[table + 129 + 2 * i] & (height == 16 ? 0xFE : 0xFF);
        if (column < 0 || column >= 8) continue;
        // The first sprite in the list that is not transparent here wins. Its patterns start at
        // 0x2000 when bit 2 of register 6 is set.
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
        // The 16 seeds run through all combinations of these four bits, and the line interrupt
        // stays off.
        scene.regs[0] = static_cast<u8>(seed / 2 << 5 | (seed & 1) << 3);  // Both locks, the blank column, the shift.
        // Keeps only the sprite height from the random byte. Scene 5 has the display off, to test
        // the backdrop everywhere.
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
    // The solid sprite at 50 covers columns 50 to 57 and the dot lies 7 right of its own position:
    // 43 + 7 = 50 touches, 51 + 7 = 58 does not. At 249 the dot falls on column 256, off the
    // screen, and must not count.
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
    // Only the leftmost column is filled, an 8-pixel stripe whose place shows the horizontal
    // scroll.
    for (unsigned row = 0; row < kNameTableRows; ++row) scene.vram[kNames + row * 64] = 3;
    scene.regs[0] = 0x10, scene.regs[1] = 0x60, scene.regs[10] = 99;
    // RLA puts the frame flag in the carry, CCF turns it over and SBC A,A spreads it over the
    // whole byte. The frame flag thus ends as 0 and its absence as FF, which AND cuts to 40.
    scene.interrupt_handler = {0xDB, 0xBF, 0x17, 0x3F, 0x9F, 0xE6, 40,    // A = 0 at the frame interrupt, else 40
                               0xD3, 0xBF, 0x47, 0x3E, 0x88, 0xD3, 0xBF,  // to register 8
                               0x78, 0xD3, 0xBF, 0x3E, 0x89, 0xD3, 0xBF,  // and 9
                               0xFB, 0xC9};
    const auto machine = show(scene);
    EXPECT_EQ(std::pair(pixel(*machine, 0, 99), pixel(*machine, 40, 99)), std::pair(scene.colour(3), scene.colour(0)));
    EXPECT_EQ(std::pair(pixel(*machine, 0, 100), pixel(*machine, 40, 100)),
              std::pair(scene.colour(0), scene.colour(3)));
    const LineRecord& record = machine->vdp.lines[191];
    // The register already holds 40 for the vertical scroll, but the line was drawn with the 0
    // that the frame began with.
    EXPECT_EQ((Bytes{record.regs.scroll_x(), record.regs.scroll_y(), record.vscroll}), (Bytes{40, 40, 0}));
}

TEST(Vdp, TheVerticalScrollIsTakenOnceAFrameAsItBegins) {
    Scene scene;
    scene.solid_pattern(3);
    // Every other row is solid, so a scroll that is one row out swaps the two colours on every
    // line.
    for (unsigned row = 1; row < kNameTableRows; row += 2)
        for (unsigned column = 0; column < kNameTableColumns; ++column) scene.vram[kNames + row * 64 + column * 2] = 3;
    scene.regs[0] = 0x10, scene.regs[1] = 0x60, scene.regs[9] = 8, scene.regs[10] = 99;
    // Register 9 is 8 from the frame interrupt on, and 16 from the line interrupt of line 99: one row apart.
    scene.interrupt_handler = {0xDB, 0xBF, 0x17, 0x3F, 0x9F, 0xE6, 8,    0xC6, 8,  // A = 8 or 16
                               0xD3, 0xBF, 0x3E, 0x89, 0xD3, 0xBF, 0xFB, 0xC9};
    const auto machine = show(scene);
    EXPECT_EQ(machine->vdp.lines[150].regs.scroll_y(), 16);
    for (int y = 0; y < kScreenHeight; ++y)
        ASSERT_EQ(pixel(*machine, 0, y), scene.colour(expected_index(scene, 0, y))) << y;
}

TEST(Vdp, EachVisibleLineKeepsWhatWasInForceAsItBegan) {
    const auto machine = test::machine_with({});
    // The code of each line leaves its number in register 8, register 9 and a colour, and half of it in video memory.
    machine->set_run_callback([](Machine& m, u64 target) {
        m.vdp.regs[8] = m.vdp.regs[9] = low_byte(m.line);
        m.vdp.cram[7] = low_byte(m.line) & 0x3F;
        m.vdp.vram[0x100] = low_byte(m.line / 2);
        return target;
    });
    machine->run_frame();
    machine->run_frame();
    const Vdp& vdp = machine->vdp;
    const u8 last = low_byte(kLinesPerFrame - 1);  // What the previous frame's last line left.
    for (int line = 0; line < kScreenHeight; ++line) {
        const u8 before = line == 0 ? last : low_byte(line - 1);
        const LineRecord& record = vdp.lines[line];
        EXPECT_EQ((Bytes{record.regs.scroll_x(), record.regs.scroll_y(), record.cram[7], record.vscroll}),
                  (Bytes{before, before, static_cast<u8>(before & 0x3F), last}))
            << line;
    }
    EXPECT_EQ(vdp.frame_vram[0x100], (kLinesPerFrame - 1) / 2);
    EXPECT_EQ(vdp.frame_number, 1u);
}

TEST(Vdp, TheLineCounterCountsThePictureAndOneLineMore) {
    struct Case {
        u8 interval, next;  ///< Register 10, and what it becomes at line 220 of the first frame.
        std::vector<int> lines;
    };
    std::vector<int> every_line(kScreenHeight + 1);
    std::iota(every_line.begin(), every_line.end(), 0);
    for (const Case& c :
         {Case{0, 0, every_line}, Case{192, 192, {192}}, Case{95, 95, {95, 191}}, Case{0, 50, {50, 101, 152}}}) {
        const auto vdp = std::make_unique<Vdp>();
        vdp->regs[10] = c.interval;
        std::vector<int> lines;
        for (int frame = 0; frame < 2; ++frame)
            for (int line = 0; line < kLinesPerFrame; ++line) {
                // Outside the picture the counter is loaded from the register again on each line,
                // so this value already governs the second frame: 50, then every 51 lines.
                if (frame == 0 && line == 220) vdp->regs[10] = c.next;
                vdp->step_line(line, frame, false);
                if (frame == 1 && vdp->line_interrupt) lines.push_back(line);
                // Clears the request, so that the next line reports only its own.
                vdp->read_status();
            }
        EXPECT_EQ(lines, c.lines) << +c.interval << " then " << +c.next;
    }
}

TEST(Vdp, AsksForEachInterruptOnlyWhereItIsOn) {
    for (unsigned bits = 0; bits < 16; ++bits) {
        VdpState vdp;
        vdp.status = bits & 1 ? vdp_status::kFrameInterrupt : 0;
        vdp.regs[1] = bits & 2 ? 0x20 : 0;
        vdp.line_interrupt = bits >> 2 & 1;
        vdp.regs[0] = bits & 8 ? 0x10 : 0;
        // The low two bits are the frame interrupt's flag and enable, the next two the line
        // interrupt's. A flag of one with the enable of the other asks for nothing.
        EXPECT_EQ(vdp.irq_pending(), (bits & 3) == 3 || (bits & 12) == 12) << bits;
    }
}

TEST(Vdp, ThePortsFollowTheirCodes) {
    enum Access { kControl, kData, kReadData, kReadStatus };
    struct Case {
        const char* what;
        std::vector<std::pair<Access, u8>> accesses;  ///< The value is what a write sends.
        Bytes reads;
        // Applied to a copy of the starting state to give the expected one. The whole state is
        // compared, so a field not named here must stay as it was.
        void (*changes)(VdpState&);
    };
    VdpState start;
    for (unsigned i = 0; i < kVramSize; ++i) start.vram[i] = low_byte(i * 7 + i / 256);
    // The read buffer, status and address start with values of their own, so a read that returns
    // the wrong one is noticed.
    start.address = 0x0ABC, start.read_buffer = 0x99, start.status = 0xE0, start.line_interrupt = 1;
    const Case cases[]{
        {"a first byte moves the low byte of the address at once",
         {{kControl, 0x56}},
         {},
         [](VdpState& v) { v.latch = 0x56, v.latched = 1, v.address = 0x0A56; }},
        {"code 0 reads ahead",
         {{kControl, 0x34}, {kControl, 0x12}},
         {},
         [](VdpState& v) { v.latch = 0x34, v.read_buffer = v.vram[0x1234], v.address = 0x1235; }},
        {"code 1 only points",
         {{kControl, 0x34}, {kControl, 0x52}},
         {},
         [](VdpState& v) { v.latch = 0x34, v.code = 1, v.address = 0x1234; }},
        {"code 2 writes a register",
         {{kControl, 0x77}, {kControl, 0x88}},
         {},
         [](VdpState& v) { v.latch = 0x77, v.code = 2, v.address = 0x0877, v.regs[8] = 0x77; }},
        {"code 3 writes six bits of colour",
         {{kControl, 0x25}, {kControl, 0xC0}, {kData, 0xFF}},
         {},
         [](VdpState& v) { v.latch = 0x25, v.code = 3, v.address = 0x0026, v.cram[5] = 0x3F, v.read_buffer = 0xFF; }},
        {"data wraps round video memory",
         {{kControl, 0xFF}, {kControl, 0x7F}, {kData, 0xAB}, {kData, 0xCD}},
         {},
         [](VdpState& v) {
             // The address is 14 bits wide: after 0x3FFF it goes on at 0. A write also leaves its
             // value in the read buffer.
             v.latch = 0xFF, v.code = 1, v.vram[0x3FFF] = 0xAB, v.vram[0] = 0xCD, v.read_buffer = 0xCD, v.address = 1;
         }},
        {"a data write ends a pair",
         {{kControl, 0x10}, {kData, 0xAA}, {kControl, 0x05}, {kControl, 0x87}},
         {},
         [](VdpState& v) {
             // The 0x05 counts as a first byte again, so with 0x87 it sets register 7. Had the
             // pair stayed open, 0x05 would have completed it.
             v.vram[0x0A10] = 0xAA, v.read_buffer = 0xAA, v.latch = 5, v.code = 2, v.address = 0x0705, v.regs[7] = 5;
         }},
        {"a data read ends a pair",
         {{kControl, 0x10}, {kReadData, 0}, {kReadData, 0}, {kControl, 0x05}, {kControl, 0x87}},
         {0x99, start.vram[0x0A10]},
         [](VdpState& v) {
             // The first read returns the old buffer, 0x99, and fetches 0x0A10; the second returns
             // that and fetches 0x0A11, which stays in the buffer.
             v.read_buffer = v.vram[0x0A11], v.latch = 5, v.code = 2, v.address = 0x0705, v.regs[7] = 5;
         }},
        {"a status read ends a pair and clears what it tells",
         {{kControl, 0x10}, {kReadStatus, 0}, {kControl, 0x05}, {kControl, 0x87}},
         {0xE0},
         [](VdpState& v) {
             v.status = 0, v.line_interrupt = 0, v.latch = 5, v.code = 2, v.address = 0x0705, v.regs[7] = 5;
         }},
    };
    for (const Case& c : cases) {
        VdpState vdp = start, expected = start;
        Bytes reads;
        for (const auto& [access, value] : c.accesses) {
            if (access == kControl) vdp.write_control(value);
            if (access == kData) vdp.write_data(value);
            if (access == kReadData) reads.push_back(vdp.read_data());
            if (access == kReadStatus) reads.push_back(vdp.read_status());
        }
        c.changes(expected);
        EXPECT_EQ(reads, c.reads) << c.what;
        EXPECT_TRUE(vdp == expected) << c.what << ": address " << std::hex << vdp.address << ", code " << +vdp.code
                                     << ", latched " << +vdp.latched;
    }
}

TEST(Vdp, TheDataPortReadsThroughItsBuffer) {
    VdpState vdp;
    vdp.vram[0x3FFF] = 1, vdp.vram[0] = 2, vdp.vram[0x10] = 3;
    vdp.write_control(0xFF), vdp.write_control(0x3F);
    // Setting the address already fetched the 1 and moved on to 0. The braces guarantee that the
    // reads happen from left to right.
    EXPECT_EQ((Bytes{vdp.read_data(), vdp.read_data()}), (Bytes{1, 2}));
    vdp.write_data(9);
    vdp.write_control(0x10);  // Half a pair: the address changes at once.
    // The write went to address 2 and filled the buffer with 9. The first read returns that 9 and
    // only then fetches from 0x10, so the 3 comes second.
    EXPECT_EQ((Bytes{vdp.vram[2], vdp.read_data(), vdp.read_data()}), (Bytes{9, 9, 3}));

    vdp.write_control(0x55);
    // Without this, 0x55 and 0x77 would form a pair and 0x88 would be left waiting as a first
    // byte.
    vdp.read_status();  // Begins a new pair.
    vdp.write_control(0x77), vdp.write_control(0x88);
    EXPECT_EQ(vdp.regs.scroll_x(), 0x77);
}

}  // namespace
