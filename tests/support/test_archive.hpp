// Archives written by tests: tar.gz, tar.zst or zip files with exactly the entries a case needs, including
// the ones an unpacker must refuse (absolute names, "..", links leading outside, devices).
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quonda_ai_lib::testing {

enum class ArchiveFormat { TarGz, TarZst, Zip };

struct ArchiveEntry {
    enum class Kind { File, Folder, Symlink, Hardlink, Fifo };

    std::string name;          // written as it stands, unchecked
    std::string content = {};  // of a file
    Kind kind = Kind::File;
    std::string link = {};     // target of a symbolic or hard link
    mode_t mode = 0644;        // permission bits
};

// Writes the archive; a failure fails the calling test.
void write_archive(std::filesystem::path const& file, ArchiveFormat format, std::vector<ArchiveEntry> const& entries);

} // namespace quonda_ai_lib::testing
