// Finding and opening the player's ROM.
#pragma once

#include <string>

namespace app {

struct App;

/// At the start: the argument; else the saved path; else the first in the "roms" folders that is the game. An argument
/// that is refused says why in a message, and the search goes on.
void find_rom(App& app, const std::string& argument);

void show_rom_picker(App& app);

/// Has the main loop open a ROM at its next turn. Any thread may call it.
void open_rom_later(std::string path);

/// Opens what the picker chose, once it has; or tells the player what to do instead when there was no picker.
void take_picked_rom(App& app);

}  // namespace app
