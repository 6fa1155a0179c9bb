/*
 * Gives tests their files: paths under the build and source folders, whole-file reads, scratch
 * folders with random names, and zips packed inside such a folder.
 */
#include "support/files.h"

#include <cstdlib>

#include <filesystem>
#include <random>

#include "base/bytes.h"
#include "base/file.h"
#include "base/strings.h"

namespace test {

std::string build_path(const std::string& relative) { return BUILD_FOLDER "/" + relative; }
std::string source_path(const std::string& relative) { return SOURCE_FOLDER "/" + relative; }

Bytes read_file(const std::string& path) {
    Bytes bytes;
    base::load_file(path, 1 << 30, bytes);
    return bytes;
}

std::string read_text(const std::string& path) { return std::string(base::as_text(read_file(path))); }

const Bytes& cartridge() {
    // Read at the first call only; later callers share the same bytes.
    static const Bytes image = read_file(build_path("cartridge/test.tss"));
    return image;
}

TempFolder::TempFolder() : path_(build_path(base::format("scratch/試験-%08x", std::random_device{}()))) {
    base::make_folders(path_);
}

TempFolder::~TempFolder() {
    std::error_code error;
    // With an error code, a failed removal is dropped instead of thrown out of the destructor,
    // which would end the program.
    std::filesystem::remove_all(base::native_path(path_), error);
}

std::string handover_folder(bool from) {
    const char* folder = std::getenv(from ? "HANDOVER_FROM" : "HANDOVER");
    return folder ? folder : "";
}

Bytes zip_of(const std::string& member, const Bytes& bytes, const char* level) {
    const TempFolder folder;
    base::write_file(folder.path("readme.txt"), base::as_bytes("hello"));
    base::write_file(folder.path(member), bytes);
    // Running zip from inside the folder stores bare member names instead of full paths.
    const std::string command = "cd '" + folder.path() + "' && zip -q " + level + " a.zip readme.txt " + member;
    return std::system(command.c_str()) == 0 ? read_file(folder.path("a.zip")) : Bytes{};
}

}  // namespace test
