#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "text/script.h"

namespace tss {
struct Machine;
}

// Translated in-game messages. The game types blanks in place of a message, as many as it had letters, so a message
// takes the same time in every language; the frame builder draws the translation over them as the typing advances.
namespace msgtext {

struct Placement {
    u16 offset = 0;  ///< shown once the game has typed more cells than this
    u8 row = 0;      ///< in the window
    u8 column = 0;
    u8 raise = 0;
    char32_t code = 0;
};

/// All that the frame builder needs. A copy shares `placements` with the original: to hand it to another thread, copy
/// the list as well and point the copy at it.
struct RenderState {
    bool drawing = false;
    u16 window = 0;  ///< name-table address of the top-left text cell
    u16 start = 0;   ///< Z80 address of the message
    u8 columns = 0;
    u8 rows = 0;
    const std::vector<Placement>* placements = nullptr;  ///< null or empty: no glyphs
};

/// A member of the game record.
struct State {
    const text::Script* script = nullptr;
    std::vector<Bytes> originals;  ///< each message as the image had it
    bool suspended = false;

    int shown = 0;    ///< the message on screen, 0 for none
    int blanked = 0;  ///< the message whose bytes are blanked in the working image, 0 for none
    std::optional<u16> window;
    lang::Language language = lang::kEnglish;  ///< that of `glyphs`
    u64 frame = 0;                             ///< at the last `keep`
    RenderState picture;                       ///< its `placements` stay null: `render_state` points them at `glyphs`
    std::vector<Placement> glyphs;
};

/// Starts afresh with a new image, which must be untouched.
void install(State& state, std::string_view image_sha1, ByteSpan image);

/// Whether the "msgtext" patch should be on: not for English, for an image without a script, or while suspended.
bool enabled(const State& state);

/// The hook at which the game opens message `number`, before it fetches the text's address.
void on_open(State& state, tss::Machine& machine, int number);

/// The hook at which the game types a cell; only the first call for a message counts.
void on_window(State& state, u16 vdp_address);

/// Brings the image and the placements in step with the language and the machine. Call it after every frame, and after
/// a language change, a state load, a rewind step or anything else that overwrote the image.
void keep(State& state, tss::Machine& machine);

/// Puts the image's own bytes back and forgets the message on screen.
void reset(State& state, tss::Machine& machine);

void suspend(State& state, tss::Machine& machine, bool suspended);

/// The calling thread's snapshot when it has one, else the state of `live`, else (null) a window not drawn. The result
/// points into whichever it came from.
RenderState render_state(const State* live);

/// Makes `render_state` on the calling thread give `*snapshot`, or (null) the live state again. The snapshot must
/// outlive its use; a thread that builds pictures from copies sets it for the length of each build.
void set_thread_snapshot(const RenderState* snapshot);

/// `kExtraTile | n` stands for the game's font tile n.
inline constexpr char32_t kExtraTile = 0xF0000;

/// The 8 rows (bit 7 leftmost) of an extra tile 171 to 255; null for any other code.
const u8* extra_tile_rows(char32_t code);

}  // namespace msgtext
