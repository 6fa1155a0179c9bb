#pragma once

#include <string_view>
#include <vector>

#include "base/types.h"
#include "text/script.h"

namespace tss {
struct Machine;
}

// The translated ending. Its lines become blank tiles in the working image, and the flip bits of those blanks, which
// cannot be seen, carry each line's number. So the name table alone tells which line is on screen and where, whatever
// was loaded, rewound or scrolled.
namespace endtext {

struct Placement {
    u8 row = 0;  ///< in the name table
    u8 column = 0;
    u8 raise = 0;
    char32_t code = 0;
};
static_assert(sizeof(Placement) == 8, "a placement is one 64-bit word");

/// A member of the game record.
struct State {
    const text::Script* script = nullptr;
    std::vector<Bytes> originals;  ///< each line's words as the image had them
    bool blanked = false;

    lang::Language language = lang::kEnglish;  ///< that of `lines`
    std::vector<text::CellLine> lines;
};

/// Starts afresh with a new image, which must be untouched.
void install(State& state, std::string_view image_sha1, ByteSpan image);

/// Blanks the lines when `translate` (which is `msgtext::enabled`), else puts them back. Call it with `msgtext::keep`.
void keep(State& state, tss::Machine& machine, bool translate);

/// A copy of the calling thread's snapshot when it has one, else the glyphs of the blanked lines that `machine`'s name
/// table holds now (none when `live` is null).
void placements(const State* live, const tss::Machine& machine, std::vector<Placement>& out);

/// Makes `placements` on the calling thread copy `*snapshot`, or (null) follow the live state again. The snapshot must
/// outlive its use; a thread that builds pictures from copies sets it for the length of each build.
void set_thread_snapshot(const std::vector<Placement>* snapshot);

}  // namespace endtext
