// The scenery: layered backdrops that stand in for flat background colours of the game, painted from the pieces of
// its captured backgrounds.
#pragma once

#include <string>
#include <vector>

#include "packgen/records.h"

namespace packgen {

/// Appends the 27 backdrops to `out`, in the order of the catalogue. False when a capture that they need is missing:
/// `error` names the first ("backdrops: no dump of level 2 frame 960"). The same captures give the same backdrops.
bool paint_scenery(const FindPicture& find_picture, std::vector<Backdrop>& out, std::string& error);

}  // namespace packgen
