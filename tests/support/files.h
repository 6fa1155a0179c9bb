#pragma once

#include <string>

#include "base/types.h"

namespace test {

/// A path below the build folder, or below the project's root.
std::string build_path(const std::string& relative);
std::string source_path(const std::string& relative);

/// A whole file; empty when there is none.
Bytes read_file(const std::string& path);
std::string read_text(const std::string& path);

/// The folder that a test run hands files over in (see `vaskorlo_handover`): the environment's HANDOVER, or with
/// `from` HANDOVER_FROM; empty when it names none.
std::string handover_folder(bool from = false);

/// The test cartridge's 128 KB.
const Bytes& cartridge();

/// A zip that holds `bytes` as `member`, beside a short text file, made by the system's own zip program at `level`
/// ("-0" stores, "-9" packs hardest); empty where there is no such program.
Bytes zip_of(const std::string& member, const Bytes& bytes, const char* level);

/// A new folder that is removed with all it holds. Its name is Japanese, so that every test of a file also proves that
/// paths are UTF-8.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The path of `name` in the folder; without a name, the folder's own with a closing slash.
    std::string path(const std::string& name = "") const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace test
