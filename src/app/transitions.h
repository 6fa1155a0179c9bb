// The ways from one picture to another: the iris, the dissolve between picture modes, and the end of the program.
#pragma once

#include <optional>

#include "base/types.h"

namespace gfx {
struct SceneView;
}

namespace app {

struct App;

struct Iris {
    u64 started_ms = 0;
    int x = 128, y = 96;  ///< its centre, in game pixels
    bool quitting = false;
};

struct Transitions {
    std::optional<Iris> iris;
    bool title_requested = false;
    u64 quit_at_ms = 0;  ///< 0 for none
    bool window_closed = false;

    /// The old picture is held for one refresh, and the new one dissolves in once it has been built.
    enum class ModeSwitch { None, Requested, Holding, Dissolving };
    ModeSwitch mode_switch = ModeSwitch::None;
    u64 dissolve_started_ms = 0;
    u64 mode_notice_until_ms = 0;

    std::optional<u64> blank_through;  ///< the window is black while it would show this frame or an earlier one
};

/// Each closes the menu where it should.
void back_to_title(App& app);
void quit(App& app);

void request_picture_mode_switch(App& app);

/// Holds the picture black until the game has run another frame.
void blank_until_next_frame(App& app);

/// Once a turn, before the game's frames: carries out what has become due.
void advance_transitions(App& app);

/// Tells the renderer how the transitions stand.
void show_transitions(const App& app, gfx::SceneView& view);

/// Of the notice that names the picture mode; 0 while there is none.
float mode_notice_alpha(const App& app);

bool quit_is_due(const App& app);

}  // namespace app
