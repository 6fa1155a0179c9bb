// A zip archive: its directory, and every member it lists, unpacked.
#include "base/zip.h"
#include "fuzz/seeds.h"
#include "support/files.h"

// Feeds arbitrary bytes to the zip reader: input that looks like an archive is listed and its
// members unpacked, with the results ignored.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked([] {
        return std::vector<Bytes>{test::zip_of("game.tss", test::cartridge(), "-0"),
                                  test::zip_of("game.tss", test::cartridge(), "-9")};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    const ByteSpan archive(data, size);
    if (!base::looks_like_zip(archive)) return 0;
    const auto members = base::list_zip(archive);
    if (!members) return 0;
    // A member that declares more than 1 MiB is skipped, which bounds the memory one input asks
    // for.
    for (const base::ZipMember& member : *members)
        if (member.size <= (1u << 20)) base::unpack_zip_member(archive, member);
    return 0;
}
