// The size of everything under a path, without following links.
#include "content/ordner/groesse.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// Checks that the size reported for a path adds up the regular files at every depth and gives 0
// for anything that is neither a file nor a folder. One test builds a tree with hidden and nested
// files, an empty folder, links and a pipe, then asks for the whole tree and for its entries one
// at a time.
void put(std::filesystem::path const& path, std::size_t bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

} // namespace

TEST(OrdnerGroesse, CountsRegularFilesAtAllDepthsAndNothingElse)
{
    TestApp t;
    auto const root = t.home() / "wurzel";
    put(root / "a", 10);
    put(root / ".versteckt", 3);
    put(root / "tief/tiefer/am_tiefsten/b", 5);
    std::filesystem::create_directories(root / "leer");
    // These 1000 bytes lie outside the tree and can be reached from it through the two links
    // below. Following either link would push the sum far past 10 + 3 + 5 = 18.
    put(t.home() / "draussen/gross", 1000);
    std::filesystem::create_symlink(t.home() / "draussen", root / "ordner_verweis");
    std::filesystem::create_symlink(t.home() / "draussen/gross", root / "datei_verweis");
    ASSERT_EQ(::mkfifo((root / "rohr").c_str(), 0600), 0);

    struct Case {
        char const* what;
        std::filesystem::path path;
        std::uint64_t bytes;
    };
    Case const cases[] = {
        { "a folder sums its files, hidden and nested ones included, links and pipes as 0", root, 18 },
        { "a regular file is its size", root / "a", 10 },
        { "an empty folder is 0", root / "leer", 0 },
        { "a link to a folder is 0", root / "ordner_verweis", 0 },
        { "a link to a file is 0", root / "datei_verweis", 0 },
        { "a pipe is 0", root / "rohr", 0 },
        { "a missing path is 0", root / "fehlt", 0 },
        { "a path through a file is 0", root / "a/b", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ordner::ordner_groesse(c.path), c.bytes);
    }
}
