#include "recomp/fixtures.h"

#include "base/rom_file.h"
#include "base/strings.h"
#include "core/z80/decode.h"
#include "support/machines.h"

namespace fixture {
namespace {

using namespace tss::z80;
using test::place;

constexpr u8 kRet = 0xC9;

Bytes encode(Prefix prefix, u8 opcode, u32 seed) {
    const Bytes r = test::random_bytes(2, seed);
    const std::array<Bytes, kPrefixCount> encodings{{{opcode, r[0], r[1]},
                                                     {0xCB, opcode},
                                                     {0xED, opcode, r[0], r[1]},
                                                     {0xDD, opcode, r[0], r[1]},
                                                     {0xFD, opcode, r[0], r[1]},
                                                     {0xDD, 0xCB, r[0], opcode},
                                                     {0xFD, 0xCB, r[0], opcode}}};
    Bytes bytes = encodings[static_cast<std::size_t>(prefix)];
    const Opcode read = read_opcode([&](int n) { return bytes[n]; });
    if (read.prefix != prefix || read.byte != opcode) return {};  // It is a prefix itself.
    bytes.resize(form_of(prefix, opcode).length);
    return bytes;
}

}  // namespace

Fixture opcodes() {
    Fixture fixture{Bytes(base::kRomSize, kRet)};
    unsigned address = 0x0B00;  // Between two hook sites.
    Bytes block;
    const auto finish_block = [&] {
        fixture.symbols += base::format("entry %04X\n", address);
        place(fixture.image, address, block);
        address += static_cast<unsigned>(block.size()) + 1;  // A RET follows.
        block.clear();
    };
    for (u32 index = 0; index < kPrefixCount * 256; ++index) {
        const Prefix prefix{static_cast<u8>(index / 256)};
        const auto opcode = static_cast<u8>(index);
        const Form form = form_of(prefix, opcode);
        Bytes bytes = encode(prefix, opcode, index);
        if (bytes.empty() || form.exit == Exit::Halt) continue;
        // Jumps must not land inside an instruction: long ones go to a RET, short ones over the RET that follows.
        if (form.exit != Exit::None && form.immediate_bytes == 2) place(bytes, bytes.size() - 2, {0x80, 0x00});
        if (form.exit != Exit::None && form.immediate_bytes == 1) bytes.back() = 1;
        place(block, block.size(), bytes);
        if (form.exit != Exit::None || block.size() >= 12) finish_block();
    }
    place(block, block.size(), {0xDD, 0xFD, 0xDD, 0x23, 0xFD, 0xED, 0x44});  // Prefixes that others overrule.
    finish_block();
    return fixture;
}

Fixture shapes() {
    Fixture fixture{Bytes(base::kRomSize, kRet)};
    std::fill_n(&fixture.image[kOtherBank * tss::kBankSize], tss::kBankSize, 0);
    const auto code = [&](u16 address, const Bytes& bytes) {
        place(fixture.image, address, bytes);
        fixture.symbols += base::format("entry %04X\n", address);
    };
    const auto routine = [&](u16 address, const char* name, const Bytes& bytes) {
        place(fixture.image, address, bytes);
        fixture.symbols += base::format("routine %04X %s\n", address, name);
    };
    // Whatever is not set is RET, so each piece ends with one.
    code(kIdle, {0x18, 0xFE});                                          // JR itself
    code(tss::kIrqVector, {0xDB, 0xBF, 0xED, 0x5F, 0x32, 0x01, 0xC2});  // IN A,(status); LD A,R; LD (C201),A
    code(kBankThenCall, {0x3E, 0x82, 0x32, 0xFF, 0xFF, 0xCD, 0x00, 0x02});
    code(kBankThenLoad, {0x3E, kOtherBank, 0x32, 0xFF, 0xFF, 0x3A, 0x00, 0xA0});
    code(kLoneEi, {0xFB, 0x04, 0x04, 0xC3, 0x00, 0x00});       // EI; INC B; INC B; JP kIdle
    code(kCopy, {0xED, 0xB0});                                 // LDIR
    code(0x27ED, {0xDD, 0xCB, 0x02, 0x16, 0xDA, 0x00, 0x02});  // RL (IX+2); JP C,kPlainReturn

    routine(kRunsOn, "runsOn", {0x3E, 0x20});  // LD A,20
    routine(kRunsOn + 2, "return", {});
    routine(kReturnsIfClear, "bits.returnsIfClear", {0xCB, 0x7F, 0xC8, 0x3C});  // BIT 7,A; RET Z; INC A
    routine(kRestartsOntoRow, "restarts", {0xCF});                              // RST 08
    routine(kRestartsOntoRow + 1, "restarts@after", {});
    routine(kJumpsThroughHl, "jumpsThroughHl", {0xE9});
    routine(kCallsIf, "callsIf", {0xDC, 0x00, 0x02});                          // CALL C,kPlainReturn
    code(kSharedTail, {0x3C});                                                 // INC A
    routine(kJumpsToTail, "jumpsToTail", {0x18, 0xF6});                        // JR kSharedTail
    routine(kLoopsThenTail, "loopsThenTail", {0x05, 0x20, 0xFD, 0x18, 0xEB});  // DEC B; JR NZ,back; JR kSharedTail
    routine(kDropsItsReturn, "dropsItsReturn", {0xF1, 0x18, 0x00, 0x04});      // POP AF; JR on; INC B
    routine(kThreeDeep, "outer", {0xCD, 0x78, 0x03, 0x04});                    // CALL; INC B
    routine(0x0378, "middle", {0xCD, 0x80, 0x03, 0x0C});                       // CALL; INC C
    routine(0x0380, "inner", {0xCD, 0x88, 0x03, 0x0C});                        // CALL; INC C
    routine(0x0388, "dropsTwo", {0xE1, 0xE1});                                 // POP HL; POP HL
    routine(kPortCopy, "portCopy", {0xED, 0xB3});                              // OTIR
    routine(kChangesEverything, "changesEverything",
            {0x3A, 0x00, 0xA0, 0x21, 0x00, 0xC2, 0x86, 0x77,  // Add a byte of slot 2 to the counter,
             0x3E, kOtherBank, 0x32, 0xFF, 0xFF,              // switch the bank,
             0xD3, 0xBE, 0xCD, 0xB8, 0x03});                  // write to the VDP and call:
    routine(0x03B8, "callsDelay", {0xCD, 0xC0, 0x03});
    routine(kDelay, "delay", {0x10, 0xFE});                  // DJNZ itself
    routine(kCallsEi, "callsEi", {0xCD, 0xD8, 0x03, 0x04});  // CALL; INC B
    routine(kEnablesInterrupts, "enablesInterrupts", {0xFB});
    routine(kCallsHalt, "callsHalt", {0xCD, 0xE8, 0x03});
    code(0x03E8, {0x76});
    routine(kJumpsToHalt, "jumpsToHalt", {0xC3, 0xE8, 0x03});
    // Slot 2 holds INC B there in the bank that the routine was made for, INC C in the other.
    constexpr u16 kInSlot2 = 0x8200;
    routine(kJumpsIntoSlot2, "jumpsIntoSlot2", {0xC3, tss::low_byte(kInSlot2), tss::high_byte(kInSlot2)});
    place(fixture.image, kInSlot2, {0x04});
    place(fixture.image, kInSlot2 + tss::kBankSize, {0x0C, kRet});

    // Each hooked block stores A and uses a port, so that a line's end rolls it back.
    const Bytes hooked{0x32, 0x00, 0xC2, 0xD3, 0xBE};
    routine(0x278D, "hookedInBank0", hooked);
    routine(0x6F44, "hookedInBank1", hooked);
    routine(0x984F, "hookedInBank2", hooked);
    routine(kHoldsASite, "holdsASite", {0x00});
    code(0x7F3F, hooked);

    const Bytes switches_out{0x3E, kOtherBank, 0x32, 0xFF, 0xFF, 0x18, 0x00};  // ...; JR on, to a RET
    routine(kSwitchesItselfOut, "switchesItselfOut", switches_out);
    place(fixture.image, kSwitchesItselfOut + tss::kBankSize, switches_out);
    place(fixture.image, kSwitchesItselfOut + tss::kBankSize + switches_out.size(), {0x04, kRet});  // or to INC B
    // CALL kBankThenLoad; INC B, which the other bank has as INC C.
    routine(kCallsASwitch, "callsASwitch", {0xCD, tss::low_byte(kBankThenLoad), tss::high_byte(kBankThenLoad), 0x04});
    place(fixture.image, kCallsASwitch + 3 + tss::kBankSize, {0x0C, kRet});
    return fixture;
}

}  // namespace fixture
