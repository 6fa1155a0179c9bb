#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

// Every path in the project is a UTF-8 string. Only these functions turn one into the platform's form.
namespace base {

#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

NativePath native_path(std::string_view path);
std::string utf8_path(const NativePath& path);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// fopen. Null on failure.
File open_file(const std::string& path, const char* mode);

/// Makes a new file for writing, in one step with the test that nothing is there yet: null when the path names a
/// file, a folder or a link already, or cannot be made.
File create_new_file(const std::string& path);

enum class LoadResult { Ok, CannotOpen, CannotRead, TooLarge };

/// Reads a whole file of at most `limit` bytes. `out` is empty after a failure.
LoadResult load_file(const std::string& path, std::size_t limit, Bytes& out);

/// Writes a file in place, and removes it when that fails. For files that can be made again.
bool write_file(const std::string& path, ByteSpan bytes);

enum class SaveResult { Ok, CannotOpen, CannotWrite };

/// Writes `path` + ".tmp", commits it to disk and renames it over `path`. Whenever this fails or the program dies,
/// `path` is whole: the old file or the new one.
SaveResult save_atomically(const std::string& path, ByteSpan bytes);

bool file_exists(const std::string& path);
bool remove_file(const std::string& path);

/// Makes the folder and those above it. True when it is there afterwards.
bool make_folders(const std::string& path);

/// The names of the files in a folder, sorted.
std::vector<std::string> list_files(const std::string& folder);

/// What follows the last slash or backslash.
std::string_view file_name(std::string_view path);

/// Whether `path` ends in `extension` (".zip"), in either case.
bool has_extension(std::string_view path, std::string_view extension);

}  // namespace base
