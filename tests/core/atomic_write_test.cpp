// Whole-file replacement: the target holds the new bytes or the old ones, and no other file is touched.
#include "core/atomic_write.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <stdlib.h>

using namespace quonda_ai_lib;
namespace fs = std::filesystem;

namespace {

// Replaces a small file through write_file_atomically, once with a writer that fails and once with
// given bytes, and compares the whole folder before and after. The helper reads a file back byte
// for byte.
std::string inhalt(fs::path const& pfad)
{
    std::ifstream datei(pfad, std::ios::binary);
    return { std::istreambuf_iterator<char>(datei), {} };
}

} // namespace

TEST(AtomicWrite, AFailureLeavesTheTargetAndRemovesOnlyItsOwnFile)
{
    std::string muster = (fs::temp_directory_path() / "quonda-atomic-XXXXXX").string();
    fs::path const ordner = ::mkdtemp(muster.data());
    std::ofstream(ordner / "ziel") << "alt";
    // A stranger's file with a name that looks like a temporary one must survive both calls
    // unchanged.
    std::ofstream(ordner / ".ziel.0000000000000000.neu") << "fremd";

    auto const gescheitert = write_file_atomically(ordner / "ziel", [](int) -> Result<void> { return fail("kaputt"); });
    ASSERT_FALSE(gescheitert);
    EXPECT_EQ(gescheitert.error(), "kaputt");
    EXPECT_EQ(inhalt(ordner / "ziel"), "alt");
    EXPECT_EQ(inhalt(ordner / ".ziel.0000000000000000.neu"), "fremd");
    // Two entries, the target and the stranger's file, mean that the failed call left no file of
    // its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(ordner), {}), 2);

    ASSERT_TRUE(write_file_atomically(ordner / "ziel", std::string_view("neu"), { .mode = 0640 }));
    EXPECT_EQ(inhalt(ordner / "ziel"), "neu");
    EXPECT_EQ(fs::status(ordner / "ziel").permissions(), fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(ordner), {}), 2);
    fs::remove_all(ordner);
}
