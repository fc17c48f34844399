// The log file: one line per call, line feeds shown as " ⏎ ", one rotation step beyond 4 MiB.
#include "shell/scratch_files.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

std::filesystem::path log_folder(TestApp& t)
{
    return t.home() / ".local/state/ai.quonda.desktop";
}

} // namespace

TEST(Protokoll, FirstLineCreatesAnOwnerOnlyFileAndAnswersItsPath)
{
    TestApp t;
    auto const file = log_folder(t) / "protokoll.log";
    auto answer = t.call("protokoll_schreiben", { { "zeile", "[info] Start" } });
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, file.string());
    EXPECT_EQ(file_text(file), "[info] Start\n");
    // The mode also carries the file type, so the mask keeps just the permission bits; 0600 means
    // read and write for the owner.
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(Protokoll, LineFeedsBecomeReturnSymbolsAndLinesAreAppended)
{
    struct Case {
        char const* what;
        std::string zeile;
        std::string stored;
    };
    // A line feed becomes blank, symbol, blank, and one real line feed closes the entry. So
    // "ende\n" is stored as "ende ⏎ " plus its terminator, while carriage returns and symbols
    // already in the text stay.
    Case const cases[] = {
        { "two words across a line feed", "eins\nzwei", "eins \u23CE zwei\n" },
        { "a final line feed", "ende\n", "ende \u23CE \n" },
        { "an empty line", "", "\n" },
        { "carriage returns stay", "a\r\nb\r", "a\r \u23CE b\r\n" },
        { "other text stays byte for byte", "Grüße ⏎ \t", "Grüße ⏎ \t\n" },
    };
    TestApp t;
    // Grows with each row because they share one file, so every check also shows that earlier
    // entries were left alone.
    std::string expected;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(t.call("protokoll_schreiben", { { "zeile", c.zeile } }));
        expected += c.stored;
        EXPECT_EQ(file_text(log_folder(t) / "protokoll.log"), expected);
    }
}

TEST(Protokoll, RotatesOnlyAFileLargerThanFourMebibytes)
{
    struct Case {
        char const* what;
        std::size_t size;
        bool rotated;
    };
    // The size before writing decides, and the limit itself still passes: 4194304 bytes plus the 4
    // of "neu\n" end at 4194308 without rotation.
    Case const cases[] = {
        { "exactly 4194304 bytes is appended to", 4194304, false },
        { "4194305 bytes becomes the old file", 4194305, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        auto const file = log_folder(t) / "protokoll.log";
        auto const old = log_folder(t) / "protokoll.log.alt";
        std::string const big(c.size, 'x');
        put_file(file, big);
        // An old file already exists, so the rotating row shows that it is replaced and its former
        // text is gone.
        put_file(old, "ältere Fassung");
        ASSERT_TRUE(t.call("protokoll_schreiben", { { "zeile", "neu" } }));
        if (c.rotated) {
            EXPECT_EQ(file_text(file), "neu\n");
            EXPECT_EQ(file_text(old), big);
        } else {
            EXPECT_EQ(file_text(file), big + "neu\n");
            EXPECT_EQ(file_text(old), "ältere Fassung");
        }
    }
}

TEST(Protokoll, AFolderThatCannotBeCreatedAnswersTheSystemsText)
{
    TestApp t;
    // A plain file where a parent folder is needed makes creating the log folder fail.
    put_file(t.home() / ".local/state", "eine Datei, wo der Ordner hin soll");
    EXPECT_EQ(t.call("protokoll_schreiben", { { "zeile", "x" } }).error(), "Not a directory (os error 20)");
    // The failed call must not remove or overwrite what was in its way.
    EXPECT_EQ(file_text(t.home() / ".local/state"), "eine Datei, wo der Ordner hin soll");
}
