// The scratch folder of screen captures is emptied at start, whatever state it is in.
#include "content/tmp_captures.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quonda_ai_lib::testing {
namespace {

// Checks that wiping the scratch folder of screen captures removes it with its contents and does
// not mind if it is absent, while the database file next to it stays. Each case sets up its own
// TestApp, prepares the folder as its flags say, runs the wipe and looks at what is left on disk.
TEST(TmpCaptures, WipeRemovesTheFolderAndLeavesTheRest)
{
    struct Case {
        char const* what;
        bool folder;
        bool files;
    };
    Case const cases[] = {
        { "a folder with captures and a subfolder", true, true },
        { "an empty folder", true, false },
        { "no folder at all", false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp test;
        auto const data = *test.app().paths().data_dir();
        auto const scratch = data / "tmp_captures";
        // Created here because an output stream makes no folders, and the case without a scratch
        // folder needs the database file too.
        std::filesystem::create_directories(data);
        std::ofstream(data / "quonda.db") << "keep";
        if (c.folder)
            std::filesystem::create_directories(scratch / "tief");
        if (c.files) {
            std::ofstream(scratch / "blick-1700000000000.png") << "png";
            std::ofstream(scratch / "tief" / "x") << "x";
        }
        wipe_tmp_captures(test.app());
        EXPECT_FALSE(std::filesystem::exists(scratch));
        EXPECT_TRUE(std::filesystem::exists(data / "quonda.db"));
    }
}

} // namespace
} // namespace quonda_ai_lib::testing
