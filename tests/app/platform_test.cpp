/*
 * Checks, on Windows alone, that the XInput library found after SDL's gamepad subsystem starts
 * stays in the process when SDL quits, once keep_controller_library has been called.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "app/platform/platform.h"

#ifdef _WIN32
#include <windows.h>

namespace {

bool controller_library_loaded() {
    // GetModuleHandleW finds a library already in the process and loads nothing, so asking can't
    // change the answer.
    return GetModuleHandleW(L"XInput1_4.dll") || GetModuleHandleW(L"XInput1_3.dll") ||
           GetModuleHandleW(L"XInput9_1_0.dll");
}

}  // namespace

TEST(Platform, TheControllerLibraryOutlastsSdl) {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
    ASSERT_TRUE(controller_library_loaded());
    platform::keep_controller_library();
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    SDL_Quit();
    EXPECT_TRUE(controller_library_loaded());
}
#endif
