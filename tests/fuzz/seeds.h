// Starting points for a fuzzer's corpus. With VASKORLO_FUZZ_SEEDS set to a folder, a fuzz program writes its seeds
// there and ends, so that `prog -max_total_time=600 FOLDER` starts from valid files.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/strings.h"

namespace fuzz {

template <class MakeSeeds>
void write_seeds_if_asked(MakeSeeds make_seeds) {
    const char* folder = std::getenv("VASKORLO_FUZZ_SEEDS");
    if (!folder) return;
    base::make_folders(folder);
    const std::vector<Bytes> seeds = make_seeds();
    for (std::size_t i = 0; i < seeds.size(); ++i) base::write_file(base::format("%s/seed%zu", folder, i), seeds[i]);
    std::exit(0);
}

}  // namespace fuzz
