// The pack file: always the newest version, at scale 1, with a palette, one material and every backdrop.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "packgen/choose.h"

namespace packgen {

/// Appends least significant byte first.
void put_u32(Bytes& buffer, u32 value);

/// The value as six significant digits give it: what the file stores of every real number, the same on every platform.
double round_g(double value);

/// The whole file.
Bytes pack_bytes(const ChosenPack& pack, std::span<const u32, 64> palette, const Image& material,
                 const std::vector<Backdrop>& backdrops);

/// Through `path` + ".tmp", so that a failure leaves an earlier pack whole.
bool save_pack(const std::string& path, ByteSpan bytes, std::string& error);

}  // namespace packgen
