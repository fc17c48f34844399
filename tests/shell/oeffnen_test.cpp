// Links, folders and files handed to the desktop's opener.
#include "shell/scratch_files.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using platform::headless::OpenerCall;

namespace {

// Maps an answer to one comparable text: the error itself, "null" for success without a value, or
// the dumped value in brackets. The brackets keep an unexpected result from being mistaken for an
// expected error text.
std::string outcome(Answer const& answer)
{
    if (!answer)
        return answer.error();
    return answer->is_null() ? "null" : "(resolved with " + answer->dump() + ")";
}

} // namespace

TEST(Oeffnen, OpenUrlHandsOnlyHttpsLinksToTheOpenerAsItsOneArgument)
{
    struct Case {
        char const* what;
        std::string url;
        bool opened;
    };
    Case const cases[] = {
        { "an https link", "https://quonda.example/hilfe?x=1", true },
        { "the bare prefix", "https://", true },
        { "plain http", "http://quonda.example", false },
        { "another scheme", "file:///etc/passwd", false },
        { "the prefix in capitals", "HTTPS://quonda.example", false },
        { "seven bytes of the prefix", "https:/", false },
        { "an option-like text", "--help", false },
        { "leading blank", " https://quonda.example", false },
        { "empty", "", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new app per row, so the recorded calls belong to this row alone.
        TestApp t;
        auto answer = t.call("open_url", { { "url", c.url } });
        EXPECT_EQ(outcome(answer), c.opened ? "null" : "Nur https-Links erlaubt");
        // The whole list is compared, so a second call or an altered link fails as well as a
        // missing call.
        auto expected = c.opened ? std::vector<OpenerCall> { { OpenerCall::Kind::Url, c.url } } : std::vector<OpenerCall> {};
        EXPECT_EQ(t.platform().opener().calls(), expected);
    }
}

TEST(Oeffnen, RevealOpensAFolderItselfAndShowsAnythingElseInItsFolder)
{
    TestApp t;
    auto const folder = t.home() / "Bilder";
    put_file(folder / "-bild.png", "x");
    // The link must reach the opener under its own path, not as the folder it points to.
    std::filesystem::create_symlink(folder, t.home() / "verweis");
    struct Case {
        char const* what;
        std::string path;
        OpenerCall call;
    };
    Case const cases[] = {
        { "a folder is opened, not its parent", folder.string(), { OpenerCall::Kind::Path, folder.string() } },
        { "a link to a folder counts as a folder", (t.home() / "verweis").string(),
            { OpenerCall::Kind::Path, (t.home() / "verweis").string() } },
        { "a file is shown in its folder", (folder / "-bild.png").string(),
            { OpenerCall::Kind::Reveal, (folder / "-bild.png").string() } },
        { "a missing path is shown as well", (folder / "weg.png").string(),
            { OpenerCall::Kind::Reveal, (folder / "weg.png").string() } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // One app serves all rows and its calls pile up. Each row must add exactly one, which also
        // guarantees that back() has something to return.
        auto before = t.platform().opener().calls().size();
        EXPECT_EQ(outcome(t.call("reveal_in_finder", { { "path", c.path } })), "null");
        auto calls = t.platform().opener().calls();
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back(), c.call);
    }
}

TEST(Oeffnen, RelativePathsReachTheOpenerAbsolute)
{
    TestApp t;
    put_file(t.home() / "-R", "keine Option");
    // The working directory belongs to the whole process, so it is put back right after the call.
    // The check in between is an EXPECT because a failed ASSERT would leave the test before the
    // restore.
    auto const before = std::filesystem::current_path();
    std::filesystem::current_path(t.home());
    EXPECT_EQ(outcome(t.call("reveal_in_finder", { { "path", "-R" } })), "null");
    std::filesystem::current_path(before);
    auto calls = t.platform().opener().calls();
    ASSERT_EQ(calls.size(), 1u);
    // The relative "-R" arrives joined to the home folder. It then starts with a slash and can't
    // be read as an option.
    EXPECT_EQ(calls[0], (OpenerCall { OpenerCall::Kind::Reveal, (t.home() / "-R").string() }));
}

TEST(Oeffnen, OpenAppFolderCreatesTheDataFolderFirst)
{
    TestApp t;
    auto const data = t.home() / ".local/share/ai.quonda.desktop";
    // Without this precondition, finding the folder afterwards would prove nothing about the
    // command.
    ASSERT_FALSE(std::filesystem::exists(data));
    EXPECT_EQ(outcome(t.call("open_app_folder")), "null");
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(t.platform().opener().calls(), (std::vector<OpenerCall> { { OpenerCall::Kind::Path, data.string() } }));
}

TEST(Oeffnen, AnOpenerThatCannotStartAnswersItsText)
{
    TestApp t;
    // The three commands must pass this text on unchanged, whichever kind of opener call failed.
    t.platform().opener().make_unavailable("No such file or directory (os error 2)");
    EXPECT_EQ(outcome(t.call("open_url", { { "url", "https://quonda.example" } })),
        "No such file or directory (os error 2)");
    EXPECT_EQ(outcome(t.call("reveal_in_finder", { { "path", t.home().string() } })),
        "No such file or directory (os error 2)");
    EXPECT_EQ(outcome(t.call("open_app_folder")), "No such file or directory (os error 2)");
}
