/*
 * Wraps the platform's file calls behind UTF-8 paths and reports disk errors as return values. The
 * two writers share the same steps: write and flush, close, then judge the result. The atomic one
 * also commits the data and works on a temporary file, which replaces the target only after all of
 * that succeeded.
 */
#include "base/file.h"

#include <algorithm>
#include <filesystem>

#include "base/strings.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace base {
namespace {

namespace fs = std::filesystem;

// Commits only what stdio has already handed to the system, so write_all, which flushes, has to
// run first.
bool commit_to_disk(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool replace_file(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExW(native_path(from).c_str(), native_path(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// An empty span may hold a null pointer, so fwrite is skipped for it. The flush brings out errors
// that buffering would hide until later.
bool write_all(std::FILE* file, ByteSpan bytes) {
    return (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) &&
           std::fflush(file) == 0;
}

// Releases the file and closes it by hand because the deleter drops fclose's result, which can be
// the first sign of a failed write. The file must not be null.
bool close(File file) { return std::fclose(file.release()) == 0; }

}  // namespace

#ifdef _WIN32

NativePath native_path(std::string_view path) {
    // UTF-16 never needs more units than UTF-8 has bytes, so this is room enough; the resize then
    // cuts it to the real length.
    NativePath wide(path.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, path.data(), path.size(), wide.data(), wide.size()));
    return wide;
}

std::string utf8_path(const NativePath& path) {
    // One UTF-16 unit becomes at most 3 bytes; a surrogate pair, two units, becomes 4.
    std::string text(3 * path.size(), '\0');
    text.resize(WideCharToMultiByte(CP_UTF8, 0, path.data(), path.size(), text.data(), text.size(), nullptr, nullptr));
    return text;
}

File open_file(const std::string& path, const char* mode) {
    return File{_wfopen(native_path(path).c_str(), native_path(mode).c_str())};
}

File create_new_file(const std::string& path) {
    const int descriptor =
        _wopen(native_path(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return nullptr;
    File file{_fdopen(descriptor, "wb")};
    // Once _fdopen succeeds the FILE owns the descriptor; after a failure nobody does, so it is
    // closed here.
    if (!file) _close(descriptor);
    return file;
}

#else

NativePath native_path(std::string_view path) { return NativePath(path); }
std::string utf8_path(const NativePath& path) { return path; }
File open_file(const std::string& path, const char* mode) { return File{std::fopen(path.c_str(), mode)}; }

File create_new_file(const std::string& path) {
    // O_EXCL makes the call fail if the name is taken, and O_CLOEXEC keeps the descriptor out of
    // programs started later.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    File file{fdopen(descriptor, "wb")};
    if (!file) ::close(descriptor);
    return file;
}

#endif

LoadResult load_file(const std::string& path, std::size_t limit, Bytes& out) {
    out.clear();
    const File file = open_file(path, "rb");
    if (!file) return LoadResult::CannotOpen;

    std::error_code error;
    const auto size = fs::file_size(native_path(path), error);
    if (error) return LoadResult::CannotRead;
    // Tested before the buffer is made, so an oversized file costs no memory. A file of exactly
    // `limit` bytes is accepted.
    if (size > limit) return LoadResult::TooLarge;

    out.resize(size);
    if (size == 0 || std::fread(out.data(), 1, size, file.get()) == size) return LoadResult::Ok;
    out.clear();
    return LoadResult::CannotRead;
}

bool write_file(const std::string& path, ByteSpan bytes) {
    File file = open_file(path, "wb");
    if (!file) return false;
    const bool written = write_all(file.get(), bytes);
    // The close stands first so that it runs even after a failed write; Windows would not remove a
    // file that is still open this way.
    if (close(std::move(file)) && written) return true;
    // Only a regular file is removed, so a path that names a device stays.
    if (file_exists(path)) remove_file(path);
    return false;
}

SaveResult save_atomically(const std::string& path, ByteSpan bytes) {
    const std::string temporary = path + ".tmp";
    File file = open_file(temporary, "wb");
    if (!file) return SaveResult::CannotOpen;
    // The commit comes before the rename; otherwise a power cut could leave the new name on data
    // that never reached the disk.
    const bool written = write_all(file.get(), bytes) && commit_to_disk(file.get());
    if (close(std::move(file)) && written && replace_file(temporary, path)) return SaveResult::Ok;
    remove_file(temporary);
    return SaveResult::CannotWrite;
}

bool file_exists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(native_path(path), error);
}

bool remove_file(const std::string& path) {
    std::error_code error;
    // False also when nothing was there. An empty folder is removed like a file.
    return fs::remove(native_path(path), error);
}

bool make_folders(const std::string& path) {
    std::error_code error;
    fs::create_directories(native_path(path), error);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking again.
    return fs::is_directory(native_path(path), error);
}

std::vector<std::string> list_files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // An error turns the iterator into the end: a folder that cannot be opened gives an empty
    // list, and a later failure keeps the names found so far.
    for (fs::directory_iterator entry(native_path(folder), error), end; entry != end; entry.increment(error)) {
        if (entry->is_regular_file(error)) names.push_back(utf8_path(entry->path().filename().native()));
    }
    std::ranges::sort(names);
    return names;
}

// Without a slash, npos + 1 wraps to 0 and the whole path is returned.
std::string_view file_name(std::string_view path) { return path.substr(path.find_last_of("/\\") + 1); }

// Only `path` is lowered, so pass `extension` in lower case.
bool has_extension(std::string_view path, std::string_view extension) { return to_lower(path).ends_with(extension); }

}  // namespace base
