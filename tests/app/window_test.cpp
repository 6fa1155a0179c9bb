// Full screen on a real window.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "text/lang.h"

namespace {

struct Place {
    int x = 0, y = 0, w = 0, h = 0;
    bool bordered = false, system_fullscreen = false;

    // The defaulted comparison takes in each member, so one EXPECT_EQ checks position, size,
    // border and full-screen flag together.
    bool operator==(const Place&) const = default;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Place.
void PrintTo(const Place& p, std::ostream* out) {
    *out << p.w << "x" << p.h << " at " << p.x << "," << p.y << (p.bordered ? " bordered" : "")
         << (p.system_fullscreen ? " system full screen" : "");
}

Place place_of(SDL_Window* window) {
    // SDL may carry out window changes asynchronously; without this wait the getters could still
    // give the place from before the last request.
    SDL_SyncWindow(window);
    Place place;
    SDL_GetWindowPosition(window, &place.x, &place.y);
    SDL_GetWindowSize(window, &place.w, &place.h);
    const SDL_WindowFlags flags = SDL_GetWindowFlags(window);
    place.bordered = !(flags & SDL_WINDOW_BORDERLESS);
    place.system_fullscreen = flags & SDL_WINDOW_FULLSCREEN;
    return place;
}

TEST(Fullscreen, BorderlessCoversTheDisplayAndGivesThePlaceBack) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    auto app = std::make_unique<app::App>();
    SDL_Window* window = SDL_CreateWindow("test", 640, 360, SDL_WINDOW_RESIZABLE);
    ASSERT_TRUE(window) << SDL_GetError();
    app->window.display.window = window;
    SDL_SetWindowPosition(window, 40, 30);
    const Place windowed = place_of(window);
    ASSERT_EQ(windowed, (Place{40, 30, 640, 360, true, false}));
    SDL_Rect display;
    ASSERT_TRUE(SDL_GetDisplayBounds(SDL_GetDisplayForWindow(window), &display));

    app->set_fullscreen(true);
    // The last false requires SDL's own full-screen flag to stay off: the window only loses its
    // border and takes the display's bounds.
    EXPECT_EQ(place_of(window), (Place{display.x, display.y, display.w, display.h, false, false}));
    EXPECT_TRUE(app::is_fullscreen(app->window));
    app->set_fullscreen(false);
    EXPECT_EQ(place_of(window), windowed);
    EXPECT_FALSE(app::is_fullscreen(app->window));

    // The app lives until the end of the test, past SDL_Quit, so it lets go of the window before
    // that is destroyed.
    app->window.display.window = nullptr;
    SDL_DestroyWindow(window);
    SDL_Quit();
}

TEST(GraphicsError, NamesTheMissingEntryPointOrGivesTheReasonAsItStands) {
    // A named entry point replaces the text; without one the text comes back unchanged.
    EXPECT_EQ(app::graphics_error_text({.text = "OpenGL 3.3: no glFoo", .missing_entry_point = "glFoo"}),
              "The OpenGL driver lacks glFoo");
    EXPECT_EQ(app::graphics_error_text({.text = "OpenGL 3.3: no context"}), "OpenGL 3.3: no context");
}

}  // namespace
