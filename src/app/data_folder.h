// Where the program keeps its files, and the log there.
#pragma once

#include <string>

namespace app {

/// Each ends in a separator, or is empty when the system names none.
struct Folders {
    std::string program;
    std::string data;
    bool loss_told = false;  ///< the player knows that the data folder can't be written
};

/// The data folder is the program's own when "portable.txt" lies there and it can be written; else the user's.
Folders find_folders();

bool can_write_to(const std::string& folder);

/// From here on the log goes to "vaskorlo.log" in that folder, as well as to standard error.
void open_log(const std::string& folder);
void close_log();

}  // namespace app
