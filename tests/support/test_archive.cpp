// Writing test archives with libarchive.
#include "test_archive.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace quonda_ai_lib::testing {

// Streams a list of entries into one archive file through libarchive: format and filter are chosen
// first, then the file is opened, then each entry's header and body follow in list order, and
// closing finishes the file. The entries keep the order of the vector, and repeated names are not
// merged. Each ASSERT returns from this function at once, so a caller that must not go on with a
// broken archive has to check for a fatal failure itself. The unique_ptrs release the libarchive
// handles on those early returns too.
void write_archive(std::filesystem::path const& file, ArchiveFormat format, std::vector<ArchiveEntry> const& entries)
{
    std::unique_ptr<struct archive, decltype(&archive_write_free)> out(archive_write_new(), &archive_write_free);
    ASSERT_TRUE(out);
    switch (format) {
    case ArchiveFormat::TarGz:
        archive_write_set_format_pax_restricted(out.get());
        archive_write_add_filter_gzip(out.get());
        break;
    case ArchiveFormat::TarZst:
        archive_write_set_format_pax_restricted(out.get());
        // Checked on its own because zstd support depends on how libarchive was built; a mere
        // warning fails the test here as well.
        ASSERT_EQ(archive_write_add_filter_zstd(out.get()), ARCHIVE_OK) << archive_error_string(out.get());
        break;
    case ArchiveFormat::Zip:
        archive_write_set_format_zip(out.get());
        break;
    }
    ASSERT_EQ(archive_write_open_filename(out.get(), file.c_str()), ARCHIVE_OK) << archive_error_string(out.get());

    for (auto const& item : entries) {
        std::unique_ptr<struct archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), &archive_entry_free);
        archive_entry_set_pathname(entry.get(), item.name.c_str());
        archive_entry_set_perm(entry.get(), item.mode);
        archive_entry_set_mtime(entry.get(), 1700000000, 0);
        switch (item.kind) {
        case ArchiveEntry::Kind::File:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            // Must be set before the header is written: tar stores the size ahead of the data.
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.content.size()));
            break;
        case ArchiveEntry::Kind::Folder:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            break;
        case ArchiveEntry::Kind::Symlink:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), item.link.c_str());
            break;
        case ArchiveEntry::Kind::Hardlink:
            // A hard link is a regular file that names another entry; no size is set and no body
            // follows.
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_hardlink(entry.get(), item.link.c_str());
            break;
        case ArchiveEntry::Kind::Fifo:
            archive_entry_set_filetype(entry.get(), AE_IFIFO);
            break;
        }
        // libarchive's codes fall as they get worse, so this accepts OK and warnings but stops at
        // ARCHIVE_FAILED and ARCHIVE_FATAL.
        ASSERT_GE(archive_write_header(out.get(), entry.get()), ARCHIVE_WARN) << item.name << ": " << archive_error_string(out.get());
        if (item.kind == ArchiveEntry::Kind::File && !item.content.empty()) {
            ASSERT_EQ(archive_write_data(out.get(), item.content.data(), item.content.size()),
                static_cast<la_ssize_t>(item.content.size()));
        }
    }
    // Closed explicitly to see the result: the last blocks are written here, and the deleter would
    // discard an error.
    ASSERT_EQ(archive_write_close(out.get()), ARCHIVE_OK) << archive_error_string(out.get());
}

} // namespace quonda_ai_lib::testing
