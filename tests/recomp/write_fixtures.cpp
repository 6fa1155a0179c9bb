// write_fixtures FOLDER: puts the test images where the translator can read them.
#include "base/bytes.h"
#include "base/file.h"
#include "recomp/fixtures.h"
#include "support/synthetic_image.h"

// Writes an image and its symbols for each of two fixtures, and an image alone for the synthetic
// one, into the folder given as the only argument.
int main(int argc, char** argv) {
    if (argc != 2) return 1;
    const std::string folder = argv[1];
    const auto write = [&](const std::string& name, const fixture::Fixture& fixture) {
        return base::write_file(folder + "/" + name + ".tss", fixture.image) &&
               base::write_file(folder + "/" + name + ".symbols", base::as_bytes(fixture.symbols));
    };
    // The first failed write skips the rest, and files already written stay.
    const bool written = write("opcodes", fixture::opcodes()) && write("shapes", fixture::shapes()) &&
                         base::write_file(folder + "/synthetic.tss", test::synthetic_image());
    return written ? 0 : 1;
}
