/*
 * Chooses the folder for the program's files and keeps the log in it. Lines from the program and
 * from SDL meet in write_log_line, which uses a mutex because they can come from several threads.
 */
#include "app/data_folder.h"

#include <SDL3/SDL.h>

#include <mutex>

#include "base/bytes.h"
#include "base/file.h"
#include "base/log.h"

namespace app {
namespace {

std::mutex log_mutex;
base::File log_file;

void write_log_line(const char* message) {
    const std::string line = base::format("%8.2f  %s\n", SDL_GetTicks() / 1000.0, message);
    const std::lock_guard lock(log_mutex);
    std::fputs(line.c_str(), stderr);
    if (!log_file) return;
    std::fputs(line.c_str(), log_file.get());
    std::fflush(log_file.get());  // the last lines before a crash are the ones that matter
}

std::string user_folder() {
    char* path = SDL_GetPrefPath("quoddart", "vaskorlo-recomp");
    // Copied before the free, since SDL_GetPrefPath hands its string over to the caller.
    std::string folder = path ? path : "";
    SDL_free(path);
    return folder;
}

}  // namespace

Folders find_folders() {
    const char* program = SDL_GetBasePath();
    Folders folders{program ? program : ""};
    const bool portable = base::file_exists(folders.program + "portable.txt") && can_write_to(folders.program);
    if (!portable) folders.data = user_folder();
    // With no user folder to be had, the program's own is used even though it may not be writable.
    if (folders.data.empty()) folders.data = folders.program;
    return folders;
}

// Finds out by trying: a small file is written and removed again.
bool can_write_to(const std::string& folder) {
    const std::string path = folder + ".vaskorlo_write_test";
    const bool written = base::write_file(path, base::as_bytes("1"));
    if (written) base::remove_file(path);
    return written;
}

void open_log(const std::string& folder) {
    log_file = base::open_file(folder + "vaskorlo.log", "w");
    // Both outputs are set even when the file did not open, so the message below still reaches
    // standard error.
    base::set_log_sink(write_log_line);
    SDL_SetLogOutputFunction([](void*, int, SDL_LogPriority, const char* message) { write_log_line(message); },
                             nullptr);
    if (!log_file) base::log("data: %s can't be written, so nothing will be kept", folder.c_str());
}

void close_log() {
    base::set_log_sink(nullptr);
    // SDL's output function stays in place, and from here its messages go to standard error alone.
    log_file.reset();
}

}  // namespace app
