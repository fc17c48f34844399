// The asset scope: the start patterns below the data folder, canonical paths, and widening at run time.
#include "scratch_files.hpp"
#include "shell/assets/asset_scope.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::assets;
using namespace quonda_ai_lib::testing;
namespace fs = std::filesystem;

namespace {

// Each test gets its own tree below the temporary folder, with a data side and an outside side.
// Links cross between the sides in both directions, so judging the spelled path and judging the
// resolved path give different answers.
class AssetScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six trailing X characters in place, so the string must be
        // writable, and root may be taken from it only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "quonda-scope-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = fs::path(pattern);
        data = root / "data";
        outside = root / "woanders";
        // Some files are near misses of an allowed one: imagesplus begins like images,
        // voice/modell.onnx lies beside voice/out, and profile/p1/extra/media is one level deeper
        // than profile/p1/media.
        for (auto const* file : { "images/a.png", "covers/c.png", "screenshots/s.png", "media/m.mp4",
                 "figuren/lui/pose.png", "voice/out/satz.wav", "voice/modell.onnx", "quonda.db",
                 "profile/p1/media/v.mp4", "profile/p1/covers/tief/unten/c.png", "profile/p1/figuren/f.png",
                 "profile/p1/quonda.db", "profile/p1/extra/media/x.mp4", "imagesplus/x.png" })
            put_file(data / file, "x");
        put_file(outside / "geheim.txt", "x");
        put_file(outside / "fotos/urlaub.jpg", "x");
        put_file(outside / "fotos-alt/alt.jpg", "x");
        // The first argument is the target, the second the new link. This link never leaves the
        // data folder and must still be refused, because it resolves to the database.
        fs::create_symlink(data / "quonda.db", data / "images/db-link");
        fs::create_symlink(outside / "geheim.txt", data / "images/nach-draussen");
        fs::create_symlink(outside, data / "media/ordner-draussen");
        fs::create_symlink(data / "images/a.png", outside / "verweis.png");
        fs::create_symlink(data, root / "data-link");
    }

    void TearDown() override { fs::remove_all(root); }

    fs::path root, data, outside;
};

} // namespace

TEST_F(AssetScopeTest, AllowsTheStartPatternsOnCanonicalPathsOnly)
{
    AssetScope const scope(data);
    struct Case {
        char const* what;
        fs::path path;
        bool allowed;
    };
    // A path need not exist to be judged. In images/fehlt/../../quonda.db the two ".." cancel
    // fehlt and images, which leaves data/quonda.db, and that is refused.
    Case const cases[] = {
        { "an image", data / "images/a.png", true },
        { "a cover", data / "covers/c.png", true },
        { "a screenshot", data / "screenshots/s.png", true },
        { "media", data / "media/m.mp4", true },
        { "a pose", data / "figuren/lui/pose.png", true },
        { "synthesised speech", data / "voice/out/satz.wav", true },
        { "another profile's media", data / "profile/p1/media/v.mp4", true },
        { "\"**\" reaches any depth", data / "profile/p1/covers/tief/unten/c.png", true },
        { "another profile's figures", data / "profile/p1/figuren/f.png", true },
        { "a file not yet written inside", data / "images/neu.png", true },
        { "a link from outside into the scope", outside / "verweis.png", true },
        { "the data folder through a link", root / "data-link/images/a.png", true },
        { "a voice model beside the output folder", data / "voice/modell.onnx", false },
        { "the database", data / "quonda.db", false },
        { "\"..\" is resolved first", data / "images/../quonda.db", false },
        { "\"..\" after a missing folder too", data / "images/fehlt/../../quonda.db", false },
        { "a link inside that points at the database", data / "images/db-link", false },
        { "a link inside that points outside", data / "images/nach-draussen", false },
        { "a file below a linked folder outside", data / "media/ordner-draussen/geheim.txt", false },
        { "a profile's database", data / "profile/p1/quonda.db", false },
        { "\"*\" is exactly one component", data / "profile/p1/extra/media/x.mp4", false },
        { "a folder whose name only begins like one", data / "imagesplus/x.png", false },
        { "the folder itself", data / "images", true },
        { "the data folder", data, false },
        { "outside", outside / "geheim.txt", false },
        { "a relative path", fs::path("images/a.png"), false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const found = scope.pruefen(c.path);
        EXPECT_EQ(found.has_value(), c.allowed);
        if (found) {
            // The answer is the resolved path, not the spelling asked about:
            // root/data-link/images/a.png comes back as the path below data. The weak form is
            // needed because canonical fails on images/neu.png, which does not exist.
            EXPECT_EQ(*found, fs::weakly_canonical(c.path));
        }
    }
}

TEST_F(AssetScopeTest, WideningAddsAFolderAndEverythingBelowIt)
{
    AssetScope scope(data);
    EXPECT_FALSE(scope.pruefen(outside / "fotos/urlaub.jpg"));
    // The added folder is spelled with a detour, while the rows below ask for plain outside/fotos,
    // so they match only if the folder is resolved on adding.
    ASSERT_TRUE(scope.erweitern(outside / "fotos/../fotos"));

    struct Case {
        char const* what;
        fs::path path;
        bool allowed;
    };
    Case const cases[] = {
        { "a file in the added folder", outside / "fotos/urlaub.jpg", true },
        { "one not yet written", outside / "fotos/neu/bild.jpg", true },
        { "a sibling folder with the same beginning", outside / "fotos-alt/alt.jpg", false },
        { "the parent's files", outside / "geheim.txt", false },
        { "climbing out of the added folder", outside / "fotos/../geheim.txt", false },
        { "the start scope still holds", data / "images/a.png", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scope.pruefen(c.path).has_value(), c.allowed);
    }
    EXPECT_FALSE(scope.erweitern("relativ/ordner"));
    EXPECT_FALSE(scope.erweitern(outside / "fehlt"));
}

TEST_F(AssetScopeTest, WithoutADataFolderOnlyAddedFoldersCount)
{
    AssetScope scope({});
    EXPECT_FALSE(scope.pruefen(data / "images/a.png"));
    ASSERT_TRUE(scope.erweitern(data));
    // The database is outside the start patterns even with a data folder, so this passes only
    // because an added folder counts whole.
    EXPECT_TRUE(scope.pruefen(data / "quonda.db"));
}

TEST_F(AssetScopeTest, ChecksAndWideningMayRunSideBySide)
{
    AssetScope scope(data);
    // The folders and their files are finished before the threads start, so the threads only read
    // this vector. Both jthreads are declared after scope and folders and therefore join before
    // those are destroyed.
    std::vector<fs::path> folders;
    for (int i = 0; i < 8; ++i) {
        folders.push_back(outside / ("ordner" + std::to_string(i)));
        put_file(folders.back() / "f.png", "x");
    }
    std::jthread widen([&] {
        for (auto const& folder : folders)
            ASSERT_TRUE(scope.erweitern(folder));
    });
    std::jthread check([&] {
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(scope.pruefen(data / "images/a.png"));
    });
    // Joining first guarantees that the eight folders have been added before they are checked. The
    // other thread may still be running then, which is fine for a scope that takes checks in
    // parallel.
    widen.join();
    for (auto const& folder : folders)
        EXPECT_TRUE(scope.pruefen(folder / "f.png"));
}
