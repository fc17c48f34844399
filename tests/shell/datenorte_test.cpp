// The list of data locations and their removal to the trash.
#include "shell/datenorte.hpp"
#include "shell/scratch_files.hpp"
#include "studio/backend_stop.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// The locations that anlegen fills, kept so that tests can name them without building the paths
// again.
struct Orte {
    std::filesystem::path data, cache, webview, sicherung, ollama;
};

// Lays out data in the usual places of the temporary home; the log folder is left missing.
Orte anlegen(TestApp& t)
{
    auto const share = t.home() / ".local/share";
    Orte o {
        .data = share / "ai.quonda.desktop",
        .cache = t.home() / ".cache/ai.quonda.desktop",
        .webview = share / "webkitgtk/ai.quonda.desktop",
        .sicherung = share / "ai.quonda.desktop.2023-05-01",
        .ollama = t.home() / ".ollama",
    };
    // The data folder adds up to 18 bytes: 10 for the database, 5 for the picture in the subfolder
    // and 3 for the hidden file.
    put_file(o.data / "quonda.db", std::string(10, 'd'));
    put_file(o.data / "bilder/a.png", std::string(5, 'b'));
    put_file(o.data / ".versteckt", "vvv");
    // The link below points to these 1000 bytes. They must not appear in the size of the data
    // folder, so links are not followed when counting.
    put_file(t.home() / "gross.bin", std::string(1000, 'g'));
    std::filesystem::create_symlink(t.home() / "gross.bin", o.data / "verweis");
    put_file(o.cache / "c", std::string(7, 'c'));
    put_file(o.webview / "localstorage/x", "wwww");
    put_file(o.sicherung / "s", "ss");
    // The name goes on with a letter where the backup's name goes on with a dot. It must therefore
    // not be listed as a backup.
    put_file(share / "ai.quonda.desktopX/n", "nicht gemeint");
    put_file(o.ollama / "models/m", std::string(100, 'm'));
    return o;
}

std::string outcome(Answer const& answer)
{
    if (!answer)
        return answer.error();
    return answer->is_null() ? "null" : "(resolved with " + answer->dump() + ")";
}

std::vector<std::string> names_in(std::filesystem::path const& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto const& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    // A directory is read in no particular order, so the names are sorted to make them comparable
    // with a fixed list.
    std::ranges::sort(names);
    return names;
}

} // namespace

TEST(Datenorte, ListsEachExistingLocationOnceWithItsSizeInOrder)
{
    TestApp t;
    auto o = anlegen(t);
    auto answer = t.call("quonda_datenorte");
    ASSERT_TRUE(answer) << answer.error();
    // The ordered form keeps keys in the order they were added. Comparing the dumped texts then
    // checks the order of the keys as well as that of the rows.
    ordered_json expected = ordered_json::array();
    auto row = [&](std::filesystem::path const& p, char const* was, std::uint64_t bytes, bool vorgewaehlt) {
        ordered_json r;
        r["pfad"] = p.string();
        r["was"] = was;
        r["bytes"] = bytes;
        r["vorgewaehlt"] = vorgewaehlt;
        expected.push_back(r);
    };
    // The log folder has no row because it does not exist. The last two rows, the backup and the
    // models, are offered but not preselected.
    row(o.data, "Deine Inseln, Chats, Bilder, Töne, Videos, Studio und Stimmen", 18, true);
    row(o.cache, "Zwischenspeicher", 7, true);
    row(o.webview, "Browser-Speicher der App", 4, true);
    row(o.sicherung, "Sicherung einer früheren Einrichtung", 2, false);
    row(o.ollama, "Sprachmodelle von Ollama — auch andere Programme können sie nutzen", 100, false);
    EXPECT_EQ(answer->dump(), expected.dump());
}

TEST(Datenorte, FoldersThatCoincideAreOfferedOnceUnderTheFirstLabel)
{
    TestApp t;
    auto const share = t.home() / ".local/share";
    put_file(share / "ai.quonda.desktop/x", "x");
    platform::headless::HeadlessPlatform platform;
    // The cache and state folders are set to the shared data folder in other spellings, one ending
    // in "/." and one in "//". The application's folder is then the same in each, and comparing
    // the texts alone would list it more than once.
    App app(Paths::from_environment([&](char const* name) -> std::optional<std::string> {
        std::string_view n = name;
        if (n == "HOME")
            return t.home().string();
        if (n == "XDG_CACHE_HOME")
            return (share / ".").string();
        if (n == "XDG_STATE_HOME")
            return share.string() + "//";
        return std::nullopt;
    }),
        platform);
    auto liste = datenorte_liste(app);
    // The runtime is shut down before the first assertion, because a failing ASSERT would leave
    // the test at once and skip it.
    app.runtime().shutdown();
    ASSERT_EQ(liste.size(), 1u);
    // The path is offered in its plain spelling, without the added dot or slashes.
    EXPECT_EQ(liste[0].pfad, (share / "ai.quonda.desktop").string());
    EXPECT_EQ(liste[0].was, "Deine Inseln, Chats, Bilder, Töne, Videos, Studio und Stimmen");
}

TEST(Datenorte, RemovalOfAnUnlistedPathStopsNothingAndMovesNothing)
{
    struct Case {
        char const* what;
        std::string unknown;
    };
    TestApp t;
    auto o = anlegen(t);
    // Matching is by exact text: the cache folder with a slash at the end is unknown, although it
    // names a listed folder.
    Case const cases[] = {
        { "a folder the list does not offer", (t.home() / ".local/share").string() },
        { "a listed path with a trailing slash", o.cache.string() + "/" },
        { "the log folder, which does not exist", (t.home() / ".local/state/ai.quonda.desktop").string() },
        { "the empty text", "" },
    };
    // The count keeps running across tests in the same process, so it is compared with its value
    // at the start and not with zero.
    auto const stops = studio_backend_stopps();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The valid data folder comes first and the unknown path second. Nothing may be moved even
        // so, which means that the whole choice has to be checked before the first removal.
        auto answer = t.call("quonda_entfernen", { { "pfade", json::array({ o.data.string(), c.unknown }) } });
        EXPECT_EQ(outcome(answer), "Unbekannter Ort — nichts entfernt.");
    }
    EXPECT_EQ(studio_backend_stopps(), stops);
    EXPECT_TRUE(t.platform().trash().requests().empty());
    EXPECT_TRUE(t.platform().lifecycle().exits().empty());
    EXPECT_TRUE(std::filesystem::exists(o.data));
}

TEST(Datenorte, RemovalMovesWhatItCanAndNamesTheRestInOrder)
{
    TestApp t;
    auto o = anlegen(t);
    auto const stops = studio_backend_stopps();
    // A path named twice has vanished by its second turn, as if it had gone since the listing.
    auto answer = t.call("quonda_entfernen",
        { { "pfade", json::array({ o.cache.string(), o.webview.string(), o.cache.string(), o.ollama.string(), o.webview.string() }) } });
    // The failures are named in the order of the request: the cache fails at its second turn in
    // third place, the web storage in fifth. The models between them still go to the trash.
    EXPECT_EQ(outcome(answer),
        "Nicht alles ließ sich in den Papierkorb legen: " + o.cache.string() + ", " + o.webview.string());
    // The backend is stopped once for the whole request, not once for each path.
    EXPECT_EQ(studio_backend_stopps(), stops + 1);
    // The application keeps running when something could not be moved, so the answer can still
    // reach the user.
    EXPECT_TRUE(t.platform().lifecycle().exits().empty());
    // Each of the five paths is tried, the repeated ones too; a failure does not end the round.
    EXPECT_EQ(t.platform().trash().requests().size(), 5u);

    auto const trash = t.home() / ".local/share/Trash";
    // The cache and the web storage folder have the same last name, so the second one to arrive
    // gets ".2" instead of replacing the first.
    EXPECT_EQ(names_in(trash / "files"), (std::vector<std::string> { ".ollama", "ai.quonda.desktop", "ai.quonda.desktop.2" }));
    // The ".2" entry sorts first here because a digit comes before the "t" of "trashinfo".
    EXPECT_EQ(names_in(trash / "info"),
        (std::vector<std::string> { ".ollama.trashinfo", "ai.quonda.desktop.2.trashinfo", "ai.quonda.desktop.trashinfo" }));
    // The seven bytes of the cache show that the folder moved first kept the plain name.
    EXPECT_EQ(file_text(trash / "files/ai.quonda.desktop/c"), std::string(7, 'c'));
    EXPECT_TRUE(file_text(trash / "info/.ollama.trashinfo")->starts_with("[Trash Info]\nPath=" + o.ollama.string() + "\n"));
    EXPECT_TRUE(std::filesystem::exists(o.data));
}

TEST(Datenorte, CompleteRemovalStopsTheBackendAndEndsTheApplication)
{
    struct Case {
        char const* what;
        bool with_paths;
    };
    Case const cases[] = {
        { "chosen locations go to the trash", true },
        { "an empty choice moves nothing but still ends", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        auto o = anlegen(t);
        auto const stops = studio_backend_stopps();
        // An empty array is built explicitly, since a json value without content would be null and
        // not an empty choice.
        json pfade = c.with_paths ? json::array({ o.data.string(), o.sicherung.string() }) : json::array();
        EXPECT_EQ(outcome(t.call("quonda_entfernen", { { "pfade", pfade } })), "null");
        EXPECT_EQ(studio_backend_stopps(), stops + 1);
        // The list must hold exactly one exit with code 0, so ending twice would fail as well.
        EXPECT_EQ(t.platform().lifecycle().exits(), std::vector<int> { 0 });
        EXPECT_EQ(std::filesystem::exists(o.data), !c.with_paths);
        EXPECT_EQ(std::filesystem::exists(o.sicherung), !c.with_paths);
        // The cache exists in both cases because neither choice names it; being preselected in the
        // list does not get a folder removed.
        EXPECT_TRUE(std::filesystem::exists(o.cache));
        EXPECT_EQ(t.platform().trash().requests().size(), c.with_paths ? 2u : 0u);
    }
}
