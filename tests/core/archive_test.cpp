// Archive extraction: tar and zip unpack with their folders, links and permissions; entries that would leave
// the target refuse the whole archive and leave nothing behind; an existing target is replaced whole.
#include "core/archive.hpp"

#include "support/test_archive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace quonda_ai_lib {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;
using testing::ArchiveFormat;
using testing::write_archive;
using Kind = ArchiveEntry::Kind;

// Runs real archives through extract_archive and inspects the file system afterwards. The fixture
// gives each test a fresh temporary folder with an empty "work" folder inside, and names a target
// in it without creating it. A test writes its archive beside "work", unpacks into the target, and
// then reads files back or lists "work", where leftovers of an unpacking would show up. Content
// outside the target is checked separately, so an escape is noticed even when the call reports
// failure.
class Archive : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X in place, so the string has to be
        // modifiable.
        std::string pattern = (fs::temp_directory_path() / "quonda-archive-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Resolving links in the temporary path first keeps the absolute names built from dir_
        // free of links that the tests did not create.
        dir_ = fs::canonical(pattern);
        fs::create_directories(dir_ / "work");
        target_ = dir_ / "work" / "Ziel";
    }
    void TearDown() override
    {
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Everything in the work folder, by name relative to it.
    std::vector<std::string> work_listing() const
    {
        std::vector<std::string> names;
        // The iterator does not follow links to folders, so a link is listed by its own name and
        // nothing behind it is visited.
        for (auto const& entry : fs::recursive_directory_iterator(dir_ / "work"))
            names.push_back(entry.path().lexically_relative(dir_ / "work").string());
        // Directory order is unspecified. After sorting, "Ziel" precedes "Ziel/neu", which the
        // comparisons with front() and with a whole list rely on.
        std::ranges::sort(names);
        return names;
    }

    fs::path dir_;
    fs::path target_;
};

std::string read_file(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Archive, UnpacksFilesFoldersAndLinksOfEveryFormat)
{
    // No entry exists for lib/ollama, so missing parent folders must be created on the way. A
    // symbolic link's text is relative to the link's own folder, while the hard link names its
    // source from the archive's root.
    std::vector<ArchiveEntry> const entries = {
        { .name = "./", .kind = Kind::Folder, .mode = 0755 },
        { .name = "./bin/", .kind = Kind::Folder, .mode = 0755 },
        { .name = "./bin/ollama", .content = "#!/bin/sh\necho hi\n", .mode = 04755 },
        { .name = "lib/ollama/libggml.so.1.0", .content = "so" },
        { .name = "lib/ollama/libggml.so.1", .kind = Kind::Symlink, .link = "libggml.so.1.0" },
        { .name = "lib/ollama/cuda/libcuda.so", .kind = Kind::Symlink, .link = "../libggml.so.1" },
        { .name = "lib/ollama/kopie", .kind = Kind::Hardlink, .link = "lib/ollama/libggml.so.1.0" },
    };
    struct Case {
        char const* what;
        ArchiveFormat format;
    };
    Case const cases[] = {
        { "gzip-compressed tar", ArchiveFormat::TarGz },
        { "zstd-compressed tar, as the releases come", ArchiveFormat::TarZst },
        { "zip", ArchiveFormat::Zip },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = dir_ / "archiv";
        write_archive(file, c.format, entries);
        auto done = extract_archive(file, target_);
        ASSERT_TRUE(done.has_value()) << done.error();

        EXPECT_EQ(read_file(target_ / "bin/ollama"), "#!/bin/sh\necho hi\n");
        struct stat info {};
        ASSERT_EQ(::stat((target_ / "bin/ollama").c_str(), &info), 0);
        EXPECT_TRUE(info.st_mode & S_IXUSR) << "the executable stays executable";
        EXPECT_FALSE(info.st_mode & S_ISUID) << "set-user-id is never restored";
        EXPECT_EQ(fs::read_symlink(target_ / "lib/ollama/libggml.so.1"), "libggml.so.1.0");
        // Reading goes through two links: cuda/libcuda.so leads to ../libggml.so.1, and that to
        // libggml.so.1.0, which holds "so".
        EXPECT_EQ(read_file(target_ / "lib/ollama/cuda/libcuda.so"), "so") << "a link one folder up, still inside";
        // Zip has no hard-link entry, so the copy is expected from the tar formats alone.
        if (c.format != ArchiveFormat::Zip) {
            EXPECT_EQ(read_file(target_ / "lib/ollama/kopie"), "so");
        }
        EXPECT_EQ(work_listing().front(), "Ziel") << "no unpacking folder is left beside the target";
        for (auto const& name : work_listing())
            EXPECT_TRUE(name.starts_with("Ziel")) << name;
        // Without this, a file left by one format could hide that the next one failed to unpack
        // it.
        fs::remove_all(target_);
    }
}

TEST_F(Archive, EntriesThatLeaveTheTargetRefuseTheWholeArchive)
{
    fs::create_directories(dir_ / "outside");
    struct Case {
        char const* what;
        std::vector<ArchiveEntry> entries;
    };
    // This valid entry comes first in each archive, so there may already be something unpacked
    // when the bad entry is met, and the empty listing below also covers its removal.
    ArchiveEntry const fine = { .name = "bin/ollama", .content = "x", .mode = 0755 };
    // In the row with two links, a/b points to "..", which is the target itself. Read as plain
    // text, a/b/../outside is a/outside and stays inside; followed through the link it is the
    // target's parent plus "outside". The row that writes through "lib" is refused even though
    // "bin" lies within the target.
    Case const cases[] = {
        { "a name with \"..\"", { fine, { .name = "../boese", .content = "x" } } },
        { "\"..\" in the middle of a name", { fine, { .name = "bin/../../boese", .content = "x" } } },
        { "an absolute name", { fine, { .name = (dir_ / "outside/boese").string(), .content = "x" } } },
        { "a symbolic link to an absolute path", { fine, { .name = "lib", .kind = Kind::Symlink, .link = (dir_ / "outside").string() } } },
        { "a symbolic link above the target", { fine, { .name = "bin/lib", .kind = Kind::Symlink, .link = "../../outside" } } },
        { "links that lead outside only together",
            { fine, { .name = "a/b", .kind = Kind::Symlink, .link = ".." }, { .name = "c", .kind = Kind::Symlink, .link = "a/b/../outside" } } },
        { "a file written through a link", { fine, { .name = "lib", .kind = Kind::Symlink, .link = "bin" }, { .name = "lib/boese", .content = "x" } } },
        { "a hard link to a file outside", { fine, { .name = "boese", .kind = Kind::Hardlink, .link = "../outside/datei" } } },
        { "a device-like entry (a pipe)", { fine, { .name = "rohr", .kind = Kind::Fifo } } },
    };
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the first archive is unpacked.
    std::ofstream(dir_ / "outside/datei") << "bleibt";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = dir_ / "archiv.tar.gz";
        write_archive(file, ArchiveFormat::TarGz, c.entries);
        auto done = extract_archive(file, target_);
        EXPECT_FALSE(done.has_value());
        // The target did not exist beforehand, so a refusal must not leave even an empty one.
        EXPECT_TRUE(work_listing().empty()) << "nothing is left in the work folder";
        EXPECT_FALSE(fs::exists(dir_ / "work/boese"));
        EXPECT_FALSE(fs::exists(dir_ / "outside/boese"));
        EXPECT_EQ(read_file(dir_ / "outside/datei"), "bleibt");
    }
}

TEST_F(Archive, ExistingTargetIsReplacedWholeOrKeptWhole)
{
    fs::create_directories(target_ / "alt");
    std::ofstream(target_ / "alt/datei") << "alt";
    auto file = dir_ / "archiv.tar.gz";

    // The good entry precedes the bad one, so an unpacking that wrote straight into the old target
    // would already have added "ok" to it.
    write_archive(file, ArchiveFormat::TarGz, { { .name = "ok", .content = "x" }, { .name = "../boese", .content = "x" } });
    EXPECT_FALSE(extract_archive(file, target_).has_value());
    EXPECT_EQ(read_file(target_ / "alt/datei"), "alt") << "a refused archive leaves the old target as it was";

    write_archive(file, ArchiveFormat::TarGz, { { .name = "neu", .content = "neu" } });
    auto done = extract_archive(file, target_);
    ASSERT_TRUE(done.has_value()) << done.error();
    EXPECT_EQ(read_file(target_ / "neu"), "neu");
    EXPECT_FALSE(fs::exists(target_ / "alt")) << "nothing of the old target survives";
    // The exact list also rules out a set-aside copy of the old target.
    EXPECT_EQ(work_listing(), (std::vector<std::string> { "Ziel", "Ziel/neu" }));
}

TEST_F(Archive, DamagedOrMissingArchiveFailsAndLeavesNothing)
{
    struct Case {
        char const* what;
        // nullopt means that no file is written, as opposed to a file with unusable content.
        std::optional<std::string> bytes;
    };
    // The gzip row passes its length of 12 because the bytes contain NULs; taken as a C string
    // they would end after three.
    Case const cases[] = {
        { "no such file", std::nullopt },
        { "not an archive", std::string("das ist kein Archiv, nur Text\n") },
        { "a gzip stream cut short", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x01\x02", 12) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = dir_ / "archiv";
        // Takes away the previous row's file, so that the row without bytes really finds none;
        // removing a missing file is no error.
        fs::remove(file);
        if (c.bytes)
            std::ofstream(file, std::ios::binary) << *c.bytes;
        auto done = extract_archive(file, target_);
        EXPECT_FALSE(done.has_value());
        EXPECT_TRUE(work_listing().empty());
    }
}

} // namespace
} // namespace quonda_ai_lib
