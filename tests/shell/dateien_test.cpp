// Writing, copying and discarding files: whole replacement, the system's texts, and the scratch-folder fence.
#include "shell/scratch_files.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// Turns success and failure into one text, so a table needs a single column for both. A result
// other than null is put in brackets and cannot be mistaken for the expected "null".
std::string outcome(Answer const& answer)
{
    if (!answer)
        return answer.error();
    return answer->is_null() ? "null" : "(resolved with " + answer->dump() + ")";
}

// A new file of a replacement that was not renamed into place, or a part file of earlier days.
bool scratch_file_left(std::filesystem::path const& folder)
{
    // With an error code a missing folder gives an empty walk instead of an exception, and the
    // answer is then false.
    std::error_code ec;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.path().extension() == ".part" || entry.path().extension() == ".neu")
            return true;
    return false;
}

} // namespace

TEST(Dateien, WriteTextFileReplacesTheWholeFileOrAnswersTheSystemsText)
{
    struct Case {
        char const* what;
        char const* name;
        // None means that nothing is put in place before the call.
        std::optional<std::string> before;
        std::string content;
        std::string answer;
        // None stands for a path that file_text cannot read as a file, be it missing or a folder.
        std::optional<std::string> after;
    };
    // A failed call answers with the system's own message and number, here 2 for a missing path
    // and 21 for a folder. In both rows nothing readable as a file may appear at the target.
    Case const cases[] = {
        { "empty content leaves an empty file", "leer.txt", std::nullopt, "", "null", "" },
        { "an existing file is replaced whole", "alt.txt", "ein viel längerer alter Inhalt", "neu", "null", "neu" },
        { "bytes go out as they are, no line break added", "roh.txt", std::nullopt, "Grüße\r\nzwei", "null",
            "Grüße\r\nzwei" },
        { "a missing folder is not created", "fehlt/a.txt", std::nullopt, "x",
            "No such file or directory (os error 2)", std::nullopt },
        { "a folder in the way stays as it is", "ordner", std::nullopt, "x", "Is a directory (os error 21)",
            std::nullopt },
    };
    TestApp t;
    auto const folder = t.home() / "ziel";
    std::filesystem::create_directories(folder / "ordner");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const path = folder / c.name;
        if (c.before)
            put_file(path, *c.before);
        EXPECT_EQ(outcome(t.call("write_text_file", { { "path", path.string() }, { "content", c.content } })),
            c.answer);
        EXPECT_EQ(file_text(path), c.after);
    }
    // Checked once after the whole table, so the failing writes must have cleaned up as well.
    EXPECT_FALSE(scratch_file_left(folder));
}

TEST(Dateien, WriteTextFileKeepsTheModeOfTheFileItReplaces)
{
    TestApp t;
    auto const path = t.home() / "geheim.txt";
    put_file(path, "alt");
    // Mode 0600 is narrower than what a new file usually gets. Since the content arrives in a new
    // file that is renamed into place, the old mode survives only if it is carried over.
    std::filesystem::permissions(path, std::filesystem::perms(0600));
    ASSERT_TRUE(t.call("write_text_file", { { "path", path.string() }, { "content", "neu" } }));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type, which st_mode also holds, and keeps the permission bits
    // together with setuid, setgid and sticky.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(Dateien, CopyFileReplacesTheDestinationOnlyWhenTheCopySucceeds)
{
    struct Case {
        char const* what;
        char const* src;
        char const* dest;
        std::string answer;
        std::optional<std::string> after; // the content of dest afterwards
    };
    TestApp t;
    auto const folder = t.home() / "kopie";
    // The length is given because the content has a zero byte in the middle; built from the bare
    // literal, the string would end after "a".
    put_file(folder / "quelle.bin", std::string("a\0b", 3));
    put_file(folder / "alt.bin", "alter Inhalt");
    // Three failing rows share this destination, so its text has to survive each of them in turn.
    put_file(folder / "bleibt.bin", "alter Inhalt");
    std::filesystem::create_directories(folder / "ordner");
    std::filesystem::create_symlink(folder / "quelle.bin", folder / "verweis");
    // Opening a pipe for reading normally blocks until somebody writes, and nobody does here. A
    // copy that did not refuse it would hang the test.
    ASSERT_EQ(::mkfifo((folder / "rohr").c_str(), 0600), 0);
    Case const cases[] = {
        { "a new destination gets the bytes", "quelle.bin", "neu.bin", "null", std::string("a\0b", 3) },
        { "an existing destination is replaced", "quelle.bin", "alt.bin", "null", std::string("a\0b", 3) },
        { "a link to a file is followed", "verweis", "ueber_verweis.bin", "null", std::string("a\0b", 3) },
        { "a missing source leaves the destination untouched", "fehlt.bin", "bleibt.bin",
            "No such file or directory (os error 2)", "alter Inhalt" },
        { "a folder as source fails and leaves the destination untouched", "ordner", "bleibt.bin",
            "Is a directory (os error 21)", "alter Inhalt" },
        { "a pipe as source is refused at once", "rohr", "bleibt.bin", "Invalid argument (os error 22)",
            "alter Inhalt" },
        { "a missing destination folder fails", "quelle.bin", "fehlt/neu.bin",
            "No such file or directory (os error 2)", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = t.call("copy_file", { { "src", (folder / c.src).string() }, { "dest", (folder / c.dest).string() } });
        EXPECT_EQ(outcome(answer), c.answer);
        // The destination is read even when the call failed, since a correct error message alone
        // does not show that the old content is still there.
        EXPECT_EQ(file_text(folder / c.dest), c.after);
    }
    EXPECT_FALSE(scratch_file_left(folder));
}

TEST(Dateien, CopyFileCopiesThePermissionBits)
{
    TestApp t;
    auto const src = t.home() / "skript.sh";
    auto const dest = t.home() / "kopie.sh";
    put_file(src, "#!/bin/sh\n");
    put_file(dest, "alt");
    // The destination already exists with a mode of its own. Expecting 0751 afterwards shows that
    // a copy takes the bits of its source, whereas write_text_file keeps those of the file it
    // replaces.
    std::filesystem::permissions(src, std::filesystem::perms(0751));
    ASSERT_TRUE(t.call("copy_file", { { "src", src.string() }, { "dest", dest.string() } }));
    struct stat status {};
    ASSERT_EQ(::stat(dest.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0751u);
}

TEST(Dateien, DiscardFileDeletesOnlyInsideTheScratchFolderAndAlwaysAnswersNull)
{
    TestApp t;
    auto const data = t.home() / ".local/share/ai.quonda.desktop";
    auto const scratch = data / "tmp_captures";
    auto const outside = t.home() / "draussen";
    put_file(scratch / "blick-1.png", "1");
    put_file(scratch / "blick-2.png", "2");
    put_file(scratch / "tief/blick-3.png", "3");
    put_file(data / "behalten.png", "b");
    put_file(data / "tmp_captures2/blick-4.png", "4");
    put_file(outside / "opfer.png", "o");
    // The path scratch/verweis/opfer.png begins with the scratch folder and has no ".." in it, yet
    // it names a file outside. Only looking at the link itself reveals that.
    std::filesystem::create_symlink(outside, scratch / "verweis");

    struct Case {
        char const* what;
        std::string path;
        // The file whose existence is checked afterwards. It is kept apart from the path because a
        // path with ".." or a link names a file that is spelled differently here.
        std::filesystem::path watched;
        bool deleted;
    };
    // The order matters for the second row, which needs the file already deleted by the first.
    // blick-2.png is named only by rows that must leave it alone, so they can share it.
    Case const cases[] = {
        { "a capture inside is deleted", (scratch / "blick-1.png").string(), scratch / "blick-1.png", true },
        { "the same call again answers null", (scratch / "blick-1.png").string(), scratch / "blick-1.png", true },
        { "a file in a real subfolder is deleted", (scratch / "tief/blick-3.png").string(),
            scratch / "tief/blick-3.png", true },
        { "a file outside stays", (data / "behalten.png").string(), data / "behalten.png", false },
        { "reaching out with .. deletes nothing", (scratch / "../behalten.png").string(), data / "behalten.png",
            false },
        { "a . component deletes nothing", (scratch / "./blick-2.png").string(), scratch / "blick-2.png", false },
        { "a relative path deletes nothing", ".local/share/ai.quonda.desktop/tmp_captures/blick-2.png",
            scratch / "blick-2.png", false },
        { "a folder whose name only begins alike stays", (data / "tmp_captures2/blick-4.png").string(),
            data / "tmp_captures2/blick-4.png", false },
        { "a symlinked subfolder leads nowhere", (scratch / "verweis/opfer.png").string(), outside / "opfer.png",
            false },
        { "the scratch folder itself stays", scratch.string(), scratch, false },
    };
    std::error_code ec;
    auto const before = std::filesystem::current_path();
    // From the home folder the relative path in the table really leads to blick-2.png. From
    // elsewhere it would name nothing, and that row would pass without testing the refusal.
    std::filesystem::current_path(t.home());
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer is null whether or not something was deleted, so only the check on the next
        // line tells the two apart.
        EXPECT_EQ(outcome(t.call("discard_file", { { "path", c.path } })), "null");
        EXPECT_EQ(std::filesystem::exists(c.watched, ec), !c.deleted);
    }
    // The working folder belongs to the whole process, so it is put back before other tests run
    // and before the temporary home goes away.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "verweis"));
}

TEST(Dateien, AReplacementTouchesNoFileButItsTarget)
{
    struct Case {
        char const* what;
        char const* cmd;
        // Says whether report.md.part is a link to a file elsewhere or a plain file. A replacement
        // that used this name for its own new file would write through the link or overwrite the
        // file.
        bool part_is_link;
    };
    Case const cases[] = {
        { "write_text_file beside a \".part\" link", "write_text_file", true },
        { "write_text_file beside a \".part\" file", "write_text_file", false },
        { "copy_file beside a \".part\" link", "copy_file", true },
        { "copy_file beside a \".part\" file", "copy_file", false },
    };
    TestApp t;
    put_file(t.home() / "quelle.md", "neu");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a folder to itself, which makes the count of entries at the end
        // meaningful.
        auto const folder = t.home() / c.cmd / (c.part_is_link ? "link" : "datei");
        std::filesystem::create_directories(folder);
        auto const target = folder / "report.md";
        auto const part = folder / "report.md.part";
        // This file lies in the home folder and not beside the target, so it is not part of that
        // count.
        auto const outside = t.home() / (std::string(c.cmd) + (c.part_is_link ? "-link" : "-datei") + "-ziel.md");
        put_file(target, "alt");
        put_file(outside, "fremd");
        if (c.part_is_link)
            std::filesystem::create_symlink(outside, part);
        else
            put_file(part, "unberührt");
        // The two commands take different arguments but bring the same content, because quelle.md
        // also holds "neu". The expectations below therefore fit both.
        json args = std::string(c.cmd) == "copy_file"
            ? json { { "src", (t.home() / "quelle.md").string() }, { "dest", target.string() } }
            : json { { "path", target.string() }, { "content", "neu" } };
        EXPECT_EQ(outcome(t.call(c.cmd, args)), "null");
        EXPECT_EQ(file_text(target), "neu");
        EXPECT_EQ(file_text(outside), "fremd");
        EXPECT_EQ(std::filesystem::is_symlink(part), c.part_is_link);
        // For a link this reads the file it points to, so "fremd" shows that the link still leads
        // there and that nothing was written through it.
        EXPECT_EQ(file_text(part), c.part_is_link ? "fremd" : "unberührt");
        // The two entries are report.md and report.md.part; a third would be a new file left
        // behind by the replacement.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "nothing else left";
    }
}
