// The folder map: kinds, packages, hidden entries and links, islands per folder and per level, the limits of
// one walk, the command's refusals and the widened asset scope.
#include "content/ordner/arten.hpp"
#include "content/ordner/inseln.hpp"
#include "shell/assets/asset_scope.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/time.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
namespace fs = std::filesystem;

namespace {

// A file of `bytes` bytes whose modification time is `sekunden` after 1970.
void put(fs::path const& path, std::size_t bytes, long sekunden = 1'000'000)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    // utimes takes the access time first and the modification time second, in seconds and
    // microseconds. Both are set alike, after the stream has been closed, because writing the file
    // would renew the time again.
    timeval const zeiten[2] = { { sekunden, 0 }, { sekunden, 0 } };
    ::utimes(path.c_str(), zeiten);
}

// Keeps the order of the children, so comparing with a list of names checks both which islands
// were kept and how they were sorted.
std::vector<std::string> namen(std::vector<ordner::OrdnerInsel> const& kinder)
{
    std::vector<std::string> out;
    for (auto const& k : kinder)
        out.push_back(k.name);
    return out;
}

// Searches the direct children only. A missing name is recorded as a failure but does not end the
// test, and the caller still gets an island to read, so nested calls like kind(kind(r, "a2"),
// "b11") work on a valid object even after a miss.
ordner::OrdnerInsel const& kind(ordner::OrdnerInsel const& insel, std::string const& name)
{
    for (auto const& k : insel.kinder)
        if (k.name == name)
            return k;
    ADD_FAILURE() << "no island " << name;
    // Static because a reference to it is returned; an ordinary local would be gone when the
    // caller reads it.
    static ordner::OrdnerInsel const leer;
    return leer;
}

} // namespace

TEST(OrdnerInseln, KindFollowsTheLowerCasedLastExtension)
{
    struct Case {
        char const* what;
        char const* name;
        char const* art;
    };
    Case const cases[] = {
        { "upper-case extension", "Bericht.PDF", "text" },
        { "only the last extension counts", "archiv.tar.gz", "archiv" },
        { "no dot", "Makefile", "sonst" },
        { "empty extension", "notiz.", "sonst" },
        { "leading dot only", ".bashrc", "sonst" },
        { "unknown extension", "daten.xyz", "sonst" },
        { "picture", "urlaub.HEIC", "bild" },
        { "video", "film.m2ts", "video" },
        { "audio", "lied.logicx", "audio" },
        { "table", "zahlen.numbers", "tabelle" },
        { "presentation", "vortrag.key", "praesentation" },
        { "code", "main.rs", "code" },
        { "program", "setup.exe", "programm" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ordner::art_wort(ordner::art_von_datei(c.name)), c.art);
    }
}

TEST(OrdnerInseln, CommandRefusesWhatIsNoReadableFolder)
{
    TestApp t;
    put(t.home() / "datei.txt", 3);
    fs::create_directories(t.home() / "ziel");
    fs::create_symlink(t.home() / "ziel", t.home() / "verweis");
    struct Case {
        char const* what;
        fs::path pfad;
        char const* fehler;
    };
    Case const cases[] = {
        { "a regular file", t.home() / "datei.txt", "Das ist kein Ordner." },
        { "a link to a folder is not followed", t.home() / "verweis", "Das ist kein Ordner." },
        { "a missing path", t.home() / "fehlt", "Ordner nicht lesbar: No such file or directory (os error 2)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes through the app's command instead of calling kartieren directly, since the refusal
        // texts belong to the command's answer. The answer holds either a JSON value or an error
        // text, hence the ASSERT before error() is read.
        auto answer = t.call("ordner_inseln", { { "pfad", c.pfad.string() } });
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.fehler);
    }
}

TEST(OrdnerInseln, EmptyAndHiddenOnlyFoldersAreEmptyIslands)
{
    TestApp t;
    fs::create_directories(t.home() / "leer");
    put(t.home() / "versteckt/.datei", 10);
    // The picture has no leading dot itself. If it were counted, the walk would have entered a
    // hidden folder, which checking the hidden file alone could not show.
    put(t.home() / "versteckt/.ordner/bild.png", 10);

    for (char const* name : { "leer", "versteckt" }) {
        SCOPED_TRACE(name);
        auto const pfad = (t.home() / name).string();
        auto answer = t.call("ordner_inseln", { { "pfad", pfad } });
        ASSERT_TRUE(answer) << answer.error();
        auto const& wurzel = (*answer)["wurzel"];
        ordered_json const erwartet = {
            { "name", name }, { "pfad", pfad }, { "dateien", 0 }, { "ordner", 0 }, { "bytes", 0 },
            { "typen", ordered_json::object() }, { "neueste", 0 }, { "proben", ordered_json::array() },
            { "direkt", ordered_json::object() }, { "bilder", ordered_json::array() },
            { "videos", ordered_json::array() }, { "liste", ordered_json::array() },
            { "kinder", ordered_json::array() }, { "weitere", 0 },
        };
        // Comparing the dumped text also fixes the order of the members and the way numbers are
        // written: 0 and 0.0 are equal as JSON values but differ as text.
        EXPECT_EQ(wurzel.dump(), erwartet.dump());
        EXPECT_EQ((*answer)["unvollstaendig"], false);
        EXPECT_EQ((*answer)["inseln"], 0);
    }
}

TEST(OrdnerInseln, RootOfTheFileSystemIsNamedSlash)
{
    // A limit of 0 files ends the walk before anything is counted, so the test does not wander
    // through the whole machine. The name needs a check of its own because std::filesystem gives
    // the path "/" an empty file name.
    auto const baum = ordner::kartieren("/", { .dateien = 0 });
    EXPECT_EQ(baum.wurzel.name, "/");
    EXPECT_EQ(baum.wurzel.pfad, "/");
    EXPECT_TRUE(baum.unvollstaendig);
    EXPECT_EQ(baum.wurzel.dateien, 0u);
}

TEST(OrdnerInseln, CountsFilesAndPackagesAndSkipsHiddenEntriesAndLinks)
{
    TestApp t;
    auto const w = t.home() / "karte";
    put(w / "Bericht.PDF", 50, 3000);
    put(w / "archiv.tar.gz", 70, 1000);
    put(w / "Makefile", 5, 2000);
    put(w / "notiz.", 1, 4000);
    put(w / "foto.jpg", 20, 5000);
    put(w / "foto.heic", 30, 6000);
    put(w / "film.mp4", 40, 7000);
    put(w / "film.mkv", 60, 8000);
    put(w / ".versteckt.jpg", 100);
    put(w / "Foto.photoslibrary/innen.jpg", 500);
    put(w / "Rechner.app/Contents/binary", 500);
    for (char const* paket : { "Foto.photoslibrary", "Rechner.app" }) {
        // Done after the contents are written, because creating an entry inside a folder renews
        // that folder's modification time. At 100 s both packages are older than every file here,
        // so they cannot become the newest entry.
        timeval const zeiten[2] = { { 100, 0 }, { 100, 0 } };
        ::utimes((w / paket).c_str(), zeiten);
    }
    put(t.home() / "draussen/gross.bin", 1000);
    fs::create_symlink(t.home() / "draussen", w / "ordner_verweis");
    fs::create_symlink(t.home() / "draussen/gross.bin", w / "datei_verweis.jpg");

    auto answer = t.call("ordner_inseln", { { "pfad", w.string() } });
    ASSERT_TRUE(answer) << answer.error();
    auto const& r = (*answer)["wurzel"];
    // Eight visible files plus two packages, each counted as one file. The packages therefore do
    // not appear among the subfolders, and the hidden picture and both links add nothing.
    EXPECT_EQ(r["dateien"], 10);
    EXPECT_EQ(r["ordner"], 0);
    // 50 + 70 + 5 + 1 + 20 + 30 + 40 + 60 = 276. The 500 bytes inside each package, the 100 hidden
    // ones and the 1000 behind the links are left out.
    EXPECT_EQ(r["bytes"], 276);
    // Times are reported in milliseconds: the newest file, film.mkv, was set to 8000 s.
    EXPECT_EQ(r["neueste"], 8'000'000);
    EXPECT_EQ(r["kinder"].size(), 0u);
    // With no subfolders to add anything, the counts for the whole tree and those for the folder's
    // own files must agree.
    EXPECT_EQ(r["typen"], r["direkt"]);
    ordered_json const typen = { { "archiv", 1 }, { "bild", 2 }, { "programm", 1 }, { "sonst", 3 },
        { "text", 1 }, { "video", 2 } };
    // Converted to json, which sorts its keys, so the order in which the kinds are reported does
    // not matter here. The three counted as "sonst" are Makefile, notiz. and the photo package.
    EXPECT_EQ(json(r["direkt"]), json(typen));
    EXPECT_EQ(r["bilder"], ordered_json::array({ (w / "foto.jpg").string() }));
    EXPECT_EQ(r["videos"], ordered_json::array({ (w / "film.mp4").string() }));
    EXPECT_EQ(r["liste"].size(), 10u);
    // film.mkv is the newest file but with 60 bytes not the biggest, while the first sample
    // further down, archiv.tar.gz, is the biggest at 70 bytes and the oldest plain file. The two
    // checks thus tell an order by time from an order by size.
    EXPECT_EQ(r["liste"][0].dump(), ordered_json({ { "name", "film.mkv" }, { "pfad", (w / "film.mkv").string() },
        { "art", "video" }, { "bytes", 60 }, { "geaendert", 8'000'000 } }).dump());
    EXPECT_EQ(r["proben"].size(), 8u);
    EXPECT_EQ(r["proben"][0].dump(), R"({"name":"archiv.tar.gz","bytes":70})");

    std::map<std::string, std::pair<std::string, std::uint64_t>> gelistet;
    for (auto const& d : r["liste"])
        gelistet[d["name"]] = { d["art"], d["bytes"] };
    struct Case {
        char const* what;
        char const* name;
        char const* art;
        std::uint64_t bytes;
    };
    Case const cases[] = {
        { "a package is one file of size 0", "Foto.photoslibrary", "sonst", 0 },
        { "an .app package is a program", "Rechner.app", "programm", 0 },
        { "a picture the view cannot show is still listed", "foto.heic", "bild", 30 },
        { "a video the view cannot play is still listed", "film.mkv", "video", 60 },
        { "a name ending in a dot", "notiz.", "sonst", 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Looked up first because operator[] on a map would insert an empty entry for a missing
        // name and hide the real reason for the failure.
        ASSERT_TRUE(gelistet.contains(c.name));
        EXPECT_EQ(gelistet[c.name], std::make_pair(std::string(c.art), c.bytes));
    }
}

TEST(OrdnerInseln, KeepsTwelveBiggestSubfoldersByNameAndSumsTheRest)
{
    TestApp t;
    auto const w = t.home() / "karte";
    // Sizes 10..130 by index; "A" and "b" make the name order case-blind; "klein" is the smallest and dropped.
    char const* const ordner[] = { "b", "A", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "klein" };
    for (std::size_t i = 0; i < 13; ++i)
        put(w / ordner[i] / "datei.txt", i == 12 ? 1 : 10 * (i + 1));

    auto const baum = ordner::kartieren(w.string());
    auto const& r = baum.wurzel;
    EXPECT_EQ(namen(r.kinder), (std::vector<std::string> { "A", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l" }));
    EXPECT_EQ(r.weitere, 1u);
    EXPECT_EQ(baum.inseln, 12u);
    EXPECT_EQ(r.dateien, 13u);
    EXPECT_EQ(r.ordner, 13u);
    // 10 + 20 + ... + 120 = 780, plus the 1 byte in klein. A folder that gets no island of its own
    // still counts in the totals of its parent.
    EXPECT_EQ(r.bytes, 781u);
    EXPECT_EQ(r.typen.at("text"), 13u);
    EXPECT_TRUE(r.direkt.empty());

    // Lower-casing is not only ASCII: "Ärger" sorts as "ärger", after "äpfel".
    auto const u = t.home() / "umlaute";
    // In UTF-8 "Ä" is C3 84 and "ä" is C3 A4, so without folding "Ärger" would come before
    // "äpfel". Folded, both begin alike and p before r decides. "Zebra" still leads, as z has a
    // lower value than ä; this is no dictionary order.
    put(u / "Ärger/a.txt", 1);
    put(u / "äpfel/a.txt", 1);
    put(u / "Zebra/a.txt", 1);
    EXPECT_EQ(namen(ordner::kartieren(u.string()).wurzel.kinder),
        (std::vector<std::string> { "Zebra", "äpfel", "Ärger" }));

    // Ties in size go to the folder with more files.
    auto const v = t.home() / "gleich";
    for (std::size_t i = 0; i < 12; ++i)
        put(v / ("z" + std::to_string(i)) / "f.txt", 100);
    put(v / "zwei/a.txt", 50);
    put(v / "zwei/b.txt", 50);
    put(v / "eins/a.txt", 100);
    // All 14 folders hold 100 bytes, and only "zwei" has two files. With room for one island it
    // must win, although "eins" comes first by name, and 14 - 1 = 13 folders are left over.
    auto const gleich = ordner::kartieren(v.string(), { .inseln_je_ordner = 1 });
    EXPECT_EQ(namen(gleich.wurzel.kinder), std::vector<std::string> { "zwei" });
    EXPECT_EQ(gleich.wurzel.weitere, 13u);
}

TEST(OrdnerInseln, IslandsAndPreviewsStopAtTheirLevels)
{
    TestApp t;
    auto const w = t.home() / "a";
    put(w / "b/bild.png", 1);
    put(w / "b/c/tief.png", 2);
    put(w / "b/c/d/e/ganz_tief.txt", 4);

    auto const baum = ordner::kartieren(w.string());
    auto const& a = baum.wurzel;
    auto const& b = kind(a, "b");
    auto const& c = kind(b, "c");
    auto const& d = kind(c, "d");
    // The islands are b, c and d on levels 1 to 3. Folder e on level 4 gets none and shows up as
    // the 1 in d.weitere, yet its file of 4 bytes is still counted in d and in every folder above
    // it.
    EXPECT_EQ(baum.inseln, 3u);
    EXPECT_TRUE(d.kinder.empty());
    EXPECT_EQ(d.weitere, 1u);
    EXPECT_EQ(d.dateien, 1u);
    EXPECT_EQ(d.bytes, 4u);
    EXPECT_EQ(a.dateien, 3u);
    EXPECT_EQ(a.ordner, 4u);
    EXPECT_EQ(a.bytes, 7u);
    // Picture paths and the file list are present for b on level 1 and empty for c on level 2. The
    // samples and the counts by kind are still filled in for c.
    EXPECT_EQ(b.bilder, std::vector<std::string> { (w / "b/bild.png").string() });
    EXPECT_EQ(b.liste.size(), 1u);
    EXPECT_TRUE(c.bilder.empty());
    EXPECT_TRUE(c.liste.empty());
    ASSERT_EQ(c.proben.size(), 1u);
    EXPECT_EQ(c.proben[0].name, "tief.png");
    EXPECT_EQ(c.direkt.at("bild"), 1u);

    // With the last level set to 1, c turns from an island into one of b's further folders. The
    // file total stays at 3, because the level limits what is shown and not what is walked.
    auto const flach = ordner::kartieren(w.string(), { .letzte_insel_ebene = 1 });
    EXPECT_EQ(flach.inseln, 1u);
    EXPECT_TRUE(kind(flach.wurzel, "b").kinder.empty());
    EXPECT_EQ(kind(flach.wurzel, "b").weitere, 1u);
    EXPECT_EQ(flach.wurzel.dateien, 3u);
}

TEST(OrdnerInseln, TheOverallAllowanceGoesToUpperLevelsFirst)
{
    TestApp t;
    // 3 folders of 12 of 12: 471 candidates for 400 islands. Later folders are a little bigger, so that a
    // walk that finished the deep ones first would spend the allowance before reaching the top.
    auto const w = t.home() / "breit";
    // The sizes run from 1 to 2 * 144 + 11 * 12 + 11 + 1 = 432 without a repeat, so which folder
    // is bigger never depends on a tie.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 12; ++b)
            for (int c = 0; c < 12; ++c)
                put(w / ("a" + std::to_string(a)) / ("b" + std::to_string(b)) / ("c" + std::to_string(c)) / "f.txt",
                    static_cast<std::size_t>(1 + a * 144 + b * 12 + c));

    auto const baum = ordner::kartieren(w.string());
    auto const& r = baum.wurzel;
    EXPECT_EQ(baum.inseln, 400u);
    EXPECT_EQ(namen(r.kinder), (std::vector<std::string> { "a0", "a1", "a2" }));
    EXPECT_EQ(r.weitere, 0u);
    std::uint64_t zweite = 0, dritte = 0, weitere = 0;
    for (auto const& a : r.kinder) {
        EXPECT_EQ(a.kinder.size(), 12u) << a.name;
        EXPECT_EQ(a.weitere, 0u) << a.name;
        for (auto const& b : a.kinder) {
            ++zweite;
            dritte += b.kinder.size();
            weitere += b.weitere;
        }
    }
    EXPECT_EQ(zweite, 36u);
    // Levels 1 and 2 take 3 + 36 = 39 of the 400 islands, which leaves 361 for the 432 folders of
    // the third level. The other 71 must appear as further folders of their parents.
    EXPECT_EQ(dritte, 400u - 3 - 36);
    EXPECT_EQ(weitere, 432u - (400 - 3 - 36));
    // The third level is handed out biggest parent first: a2's folders, then a1's, and a0's get what is left.
    EXPECT_EQ(kind(kind(r, "a2"), "b11").kinder.size(), 12u);
    // The folders below a2 and a1 use 2 * 144 = 288 of the 361, so 73 remain for the 144 below a0.
    // They run out before b0, the smallest parent of all.
    EXPECT_EQ(kind(kind(r, "a0"), "b0").kinder.size(), 0u);
    EXPECT_EQ(kind(kind(r, "a0"), "b0").weitere, 12u);
    EXPECT_EQ(r.dateien, 432u);

    // A small allowance: the chosen folder's own islands come first, deeper ones only as far as it goes.
    auto const klein = ordner::kartieren(w.string(), { .inseln_gesamt = 5 });
    EXPECT_EQ(klein.inseln, 5u);
    EXPECT_EQ(namen(klein.wurzel.kinder), (std::vector<std::string> { "a0", "a1", "a2" }));
    // After a0, a1 and a2 two islands remain. They go to the biggest parent, a2, and there to its
    // two biggest folders, so 12 - 2 = 10 are left over in a2 and all 12 in a1.
    EXPECT_EQ(namen(kind(klein.wurzel, "a2").kinder), (std::vector<std::string> { "b10", "b11" }));
    EXPECT_EQ(kind(klein.wurzel, "a2").weitere, 10u);
    EXPECT_EQ(kind(klein.wurzel, "a1").weitere, 12u);
    EXPECT_EQ(kind(kind(klein.wurzel, "a2"), "b11").weitere, 12u) << "all below a kept level-2 island is beyond it";
}

TEST(OrdnerInseln, CountAndTimeLimitsGiveAnIncompleteButWholeAnswer)
{
    TestApp t;
    auto const w = t.home() / "viele";
    for (int ordner = 0; ordner < 4; ++ordner)
        for (int datei = 0; datei < 5; ++datei)
            put(w / ("o" + std::to_string(ordner)) / ("d" + std::to_string(datei) + ".txt"), 1);

    auto const voll = ordner::kartieren(w.string());
    EXPECT_FALSE(voll.unvollstaendig);
    EXPECT_EQ(voll.wurzel.dateien, 20u);

    auto const gezaehlt = ordner::kartieren(w.string(), { .dateien = 7 });
    EXPECT_TRUE(gezaehlt.unvollstaendig);
    EXPECT_EQ(gezaehlt.wurzel.dateien, 7u);
    EXPECT_EQ(gezaehlt.wurzel.bytes, 7u);
    // Even when the walk is cut short, the parts must still add up to the total; the root may not
    // count a file that is missing from its islands.
    std::uint64_t summe = 0;
    for (auto const& k : gezaehlt.wurzel.kinder)
        summe += k.dateien;
    EXPECT_EQ(summe, 7u);
    // With five files in each folder, the seventh lies in the second folder entered, so a third
    // folder must not show up in the count.
    EXPECT_LE(gezaehlt.wurzel.ordner, 2u);

    // A time allowance of zero has run out at the start, which makes this independent of the
    // machine's speed. The answer still carries the folder's name.
    auto const zeit = ordner::kartieren(w.string(), { .zeit = std::chrono::nanoseconds(0) });
    EXPECT_TRUE(zeit.unvollstaendig);
    EXPECT_EQ(zeit.wurzel.dateien, 0u);
    EXPECT_EQ(zeit.wurzel.name, "viele");
}

TEST(OrdnerInseln, MappedFolderJoinsTheAssetScopeButItsLinksDoNotLeadOut)
{
    TestApp t;
    auto const w = t.home() / "karte";
    put(w / "bild.png", 1);
    put(t.home() / "geheim.txt", 1);
    fs::create_symlink(t.home() / "geheim.txt", w / "verweis.txt");
    // Taken by reference, because the command has to widen this same object and not a copy.
    auto& scope = t.app().managed<assets::AssetScope>();
    // Checked before the command runs, so that the acceptance below can be put down to the mapping
    // and not to a folder that was open from the beginning.
    EXPECT_FALSE(scope.pruefen(w / "bild.png"));

    ASSERT_TRUE(t.call("ordner_inseln", { { "pfad", w.string() } }));
    EXPECT_TRUE(scope.pruefen(w / "bild.png"));
    // The link lies inside the mapped folder but its target does not, so the path has to be judged
    // by where it leads, not by how it is spelled.
    EXPECT_FALSE(scope.pruefen(w / "verweis.txt"));
}
