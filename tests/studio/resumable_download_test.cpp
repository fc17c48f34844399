/*
 * Tests resumable_download_on, which fetches a file into a ".part" file and renames it once it is
 * complete. Nearly every test sets up a fake hub with a certain behaviour, calls the download and
 * compares the target, the part file, the Range header and the progress events. The main question
 * is what happens to the part file on failure: it stays when its bytes can be continued and goes
 * when they cannot be trusted. Several tests therefore call twice and look at the second request
 * to see whether it resumes.
 */
#include "core/digest.hpp"
#include "core/download.hpp"
#include "studio/resumable_download.hpp"

#include "fake_modell_hub.hpp"
#include "fakes/fakes.hpp"
#include "support/kleines_dateisystem.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib::studio {
namespace {

namespace fs = std::filesystem;
using testing::FakeModellHub;
using testing::HubArt;
using testing::HubDatei;
using testing::TestApp;

// One progress event in comparable form. The defaulted comparison lets whole lists be checked with
// EXPECT_EQ.
struct Meldung {
    std::string stage;
    std::string message;
    double pct;
    bool operator==(Meldung const&) const = default;
};

// Lets GoogleTest print a readable value on failure, and SCOPED_TRACE accept a Meldung directly.
std::ostream& operator<<(std::ostream& out, Meldung const& m)
{
    return out << "{" << m.stage << ", " << m.message << ", " << m.pct << "}";
}

class ResumableDownloadTest : public ::testing::Test {
protected:
    // The two-level folder is only named here and not created, so a download has to create it
    // itself. Tests that need it earlier make it through teil_schreiben or on their own.
    void SetUp() override
    {
        ordner = test.home() / "modelle" / "tief";
        ziel = ordner / "m.safetensors";
        teil = ordner / "m.safetensors.part";
    }
    // The limits are set outside the fixture, so a 300 ms limit would otherwise stay in force for
    // later tests.
    void TearDown() override { download::download_einstellungen_setzen({}); }

    Result<void> laden(std::string const& pfad)
    {
        return resumable_download_on(test.app(), "listen-progress", hub.url(pfad), ordner, "m.safetensors", "Modell X");
    }

    // An error event carries null as its percentage. It becomes -1 here, a value that no real
    // percentage has.
    std::vector<Meldung> meldungen()
    {
        std::vector<Meldung> out;
        for (auto const& event : test.events("listen-progress"))
            out.push_back({ event.payload["stage"], event.payload["message"],
                event.payload["pct"].is_null() ? -1.0 : event.payload["pct"].get<double>() });
        return out;
    }

    void teil_schreiben(std::string_view bytes)
    {
        fs::create_directories(ordner);
        std::ofstream(teil, std::ios::binary) << bytes;
    }

    TestApp test;
    FakeModellHub hub;
    fs::path ordner;
    fs::path ziel;
    fs::path teil;
};

// A download that contacts the server begins with this event; a target that is already present
// skips it and reports just the final one.
Meldung const start { "model", "Lade Modell X …", 0 };
Meldung const fertig { "installed", "Modell X ist bereit.", 100 };

// The target wins over a part file lying beside it. Neither is touched, so the part file is not
// cleaned up here.
TEST_F(ResumableDownloadTest, AnExistingTargetIsReportedReadyWithoutARequest)
{
    fs::create_directories(ordner);
    std::ofstream(ziel) << "alt";
    teil_schreiben("halb");

    ASSERT_TRUE(laden("/m"));

    EXPECT_EQ(meldungen(), std::vector { fertig });
    EXPECT_TRUE(hub.anfragen().empty());
    EXPECT_EQ(testing::datei_inhalt(ziel), "alt");
    EXPECT_EQ(testing::datei_inhalt(teil), "halb");
}

TEST_F(ResumableDownloadTest, AFreshDownloadCreatesTheFolderAndReportsEachNewWholePercentage)
{
    auto const inhalt = testing::muster(10000);
    // 10000 bytes in pieces of 100 make 1 % per piece, and the pause spreads them over time so
    // that progress can be seen in between.
    hub.datei("/m", { .inhalt = inhalt, .art = HubArt::Gestaffelt, .stueck = 100, .pause = std::chrono::milliseconds(3) });

    ASSERT_TRUE(laden("/m"));

    EXPECT_EQ(testing::datei_inhalt(ziel), inhalt);
    EXPECT_FALSE(fs::exists(teil));
    auto const alle = meldungen();
    // Pieces may arrive together, so the number of percentages is not fixed. Required are the
    // start, the end and at least two steps between them.
    ASSERT_GE(alle.size(), 4u);
    EXPECT_EQ(alle.front(), start);
    EXPECT_EQ(alle.back(), fertig);
    double vorher = 0;
    // Walks over the events between the first and the last. Starting from 0 and demanding a strict
    // rise rules out both a repeated percentage and a second 0 %.
    for (std::size_t i = 1; i + 1 < alle.size(); ++i) {
        SCOPED_TRACE(alle[i]);
        EXPECT_EQ(alle[i].stage, "model");
        EXPECT_GT(alle[i].pct, vorher);
        EXPECT_EQ(alle[i].pct, static_cast<int>(alle[i].pct));
        EXPECT_EQ(alle[i].message, "Lade Modell X … " + std::to_string(static_cast<int>(alle[i].pct)) + " %");
        vorher = alle[i].pct;
    }
    // The last step is 100 % while the stage is still "model"; "installed" follows as a separate
    // event.
    EXPECT_EQ(vorher, 100);
    EXPECT_FALSE(hub.anfragen().at(0).header("Range"));
}

TEST_F(ResumableDownloadTest, APartFileIsContinuedWithARangeAndCountedFromItsSize)
{
    auto const inhalt = testing::muster(10000);
    teil_schreiben(inhalt.substr(0, 1000));
    // The pause of 30 ms keeps the pieces apart, so the first percentage can be tied to one piece.
    // Counting the new bytes alone would give 5 % instead of 15 %.
    hub.datei("/m", { .inhalt = inhalt, .art = HubArt::Gestaffelt, .stueck = 500, .pause = std::chrono::milliseconds(30) });

    ASSERT_TRUE(laden("/m"));

    EXPECT_EQ(testing::datei_inhalt(ziel), inhalt);
    ASSERT_EQ(hub.anfragen().size(), 1u);
    EXPECT_EQ(hub.anfragen()[0].header("Range"), "bytes=1000-");
    auto const alle = meldungen();
    ASSERT_GE(alle.size(), 3u);
    // 1000 present and 500 new of 10000
    EXPECT_EQ(alle[1], (Meldung { "model", "Lade Modell X … 15 %", 15 }));
    EXPECT_EQ(alle.back(), fertig);
}

TEST_F(ResumableDownloadTest, AServerThatIgnoresTheRangeMakesTheDownloadStartOver)
{
    auto const inhalt = testing::muster(3000);
    // These 25 bytes are deliberately not a prefix of the content. If the full answer were
    // appended to them, the target would differ, so the part file has to be emptied first.
    teil_schreiben("not the start of the file");
    hub.datei("/m", { .inhalt = inhalt, .art = HubArt::OhneRange });

    ASSERT_TRUE(laden("/m"));

    EXPECT_EQ(testing::datei_inhalt(ziel), inhalt);
    EXPECT_EQ(hub.anfragen().at(0).header("Range"), "bytes=25-");
    EXPECT_EQ(meldungen(), (std::vector { start, Meldung { "model", "Lade Modell X … 100 %", 100 }, fertig }));
}

// A 206 status alone does not prove that the server honoured the offset. Appending an answer that
// begins at byte 0 to the 1000 present bytes would give 11000 bytes, so the Content-Range decides
// where the data goes.
TEST_F(ResumableDownloadTest, ARangeAnswerIsPlacedWhereItsContentRangeSays)
{
    auto const inhalt = testing::muster(10000);
    struct Fall {
        char const* what;
        HubArt art;
        std::size_t anfragen;
    };
    Fall const faelle[] = {
        { "a 206 from byte 0 that ignores the offset starts the part file over", HubArt::VonNull, 1 },
        { "a chunked 206 takes its total from Content-Range", HubArt::Chunked, 1 },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        // Each case gets its own app and hub, so files, requests and events of one case cannot be
        // counted in the next.
        TestApp app;
        FakeModellHub server;
        server.datei("/m", { .inhalt = inhalt, .art = c.art });
        auto const o = app.home() / "m";
        fs::create_directories(o);
        std::ofstream(o / "m.bin.part", std::ios::binary) << inhalt.substr(0, 1000);

        ASSERT_TRUE(resumable_download_on(app.app(), "studio-progress", server.url("/m"), o, "m.bin", "M"));

        EXPECT_EQ(testing::datei_inhalt(o / "m.bin"), inhalt);
        ASSERT_EQ(server.anfragen().size(), c.anfragen);
        EXPECT_EQ(server.anfragen()[0].header("Range"), "bytes=1000-");
        EXPECT_EQ(app.events("studio-progress").back().payload["stage"], "installed");
    }
}

// This limit covers the wait for the response head. No total is known at that point, so the text
// says 0 % although the part file already holds bytes, and those bytes must survive.
TEST_F(ResumableDownloadTest, AServerThatNeverAnswersEndsWithTheStallTextAndKeepsThePartFile)
{
    download::download_einstellungen_setzen({ .grenzen = { .kopf = std::chrono::milliseconds(300) } });
    teil_schreiben("bis hier");
    hub.datei("/m", { .inhalt = testing::muster(1000), .art = HubArt::Stumm });

    auto const ergebnis = laden("/m");

    ASSERT_FALSE(ergebnis);
    EXPECT_EQ(ergebnis.error(),
        "Der Download steht seit einer Minute still (bei 0 %). Versuch es noch einmal — es wird fortgesetzt, "
        "nichts geht verloren.");
    EXPECT_EQ(testing::datei_inhalt(teil), "bis hier");
    EXPECT_FALSE(fs::exists(ziel));
}

TEST_F(ResumableDownloadTest, AnExpectedDigestIsCheckedBeforeTheFileIsPutInPlace)
{
    auto const inhalt = testing::muster(4000);
    hub.datei("/m", { .inhalt = inhalt });
    teil_schreiben(inhalt.substr(0, 1500)); // resumed: the digest covers the whole file, not the new bytes

    // The digest of other data makes a complete transfer fail. The part file has to go in this
    // case: kept, it would be continued and fail the same check again.
    auto const falsch = resumable_download_on(test.app(), "listen-progress", hub.url("/m"), ordner, "m.safetensors",
        "Modell X", hex_lower(sha256("etwas anderes")));

    ASSERT_FALSE(falsch);
    EXPECT_EQ(falsch.error(),
        "Der Download von Modell X kam mit falscher Prüfsumme an — er wurde verworfen. Bitte nochmal laden, diesmal "
        "von vorn.");
    EXPECT_FALSE(fs::exists(ziel));
    EXPECT_FALSE(fs::exists(teil)) << "the next call starts from zero";

    // The same resumed start with the right digest succeeds, so the refusal above came from the
    // digest and not from the resuming.
    teil_schreiben(inhalt.substr(0, 1500));
    ASSERT_TRUE(resumable_download_on(test.app(), "listen-progress", hub.url("/m"), ordner, "m.safetensors",
        "Modell X", hex_lower(sha256(inhalt))));
    EXPECT_EQ(testing::datei_inhalt(ziel), inhalt);
}

// A part file that already has full length makes the client ask for "bytes=2000-", which lies past
// the end. The 416 answer is a success only if the size it names equals the size on disk.
TEST_F(ResumableDownloadTest, A416RenamesThePartFileOnlyWhenTheServerNamesItsSize)
{
    auto const inhalt = testing::muster(2000);
    struct Fall {
        char const* what;
        // The total the server names in its 416 answer. 2000 matches the part file, which is
        // renamed after one request; 2500 does not, so a second request follows.
        std::uint64_t gesamt;
        std::size_t anfragen;
    };
    Fall const faelle[] = {
        { "the part file is the whole file", 2000, 1 },
        { "a part file of another size is discarded and fetched again from zero", 2500, 2 },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        TestApp app;
        FakeModellHub server;
        // The part file holds the whole file: the server refuses the range.
        server.datei("/m", { .inhalt = inhalt, .gesamt_416 = c.gesamt });
        auto const o = app.home() / "m";
        fs::create_directories(o);
        std::ofstream(o / "m.bin.part", std::ios::binary) << inhalt;

        ASSERT_TRUE(resumable_download_on(app.app(), "studio-progress", server.url("/m"), o, "m.bin", "M"));

        EXPECT_EQ(testing::datei_inhalt(o / "m.bin"), inhalt);
        EXPECT_FALSE(fs::exists(o / "m.bin.part"));
        auto const anfragen = server.anfragen();
        ASSERT_EQ(anfragen.size(), c.anfragen);
        EXPECT_EQ(anfragen[0].header("Range"), "bytes=2000-");
        // The second request must carry no Range, or the server would refuse it again.
        if (anfragen.size() > 1) {
            EXPECT_FALSE(anfragen[1].header("Range"));
        }
        EXPECT_EQ(app.events("studio-progress").back().payload["stage"], "installed");
    }
}

// A refused request says nothing about the bytes already present, so they stay for a later try.
// The answer's text also goes out as an "error" event, which lets listeners stop waiting.
TEST_F(ResumableDownloadTest, AFailedStatusNamesItAndKeepsThePartFile)
{
    teil_schreiben("bis hier");

    auto const ergebnis = laden("/fehlt");

    ASSERT_FALSE(ergebnis);
    EXPECT_EQ(ergebnis.error(), "Download fehlgeschlagen (HTTP 404 Not Found)");
    EXPECT_EQ(testing::datei_inhalt(teil), "bis hier");
    EXPECT_FALSE(fs::exists(ziel));
    EXPECT_EQ(meldungen(), (std::vector { start, Meldung { "error", "Download fehlgeschlagen (HTTP 404 Not Found)", -1 } }));
}

// The 3000 bytes received before the break are a correct beginning, so they stay, and the next
// call asks for the rest from byte 3000.
TEST_F(ResumableDownloadTest, ABrokenTransferKeepsThePartFileAndTheNextCallResumes)
{
    auto const inhalt = testing::muster(8000);
    hub.datei("/m", { .inhalt = inhalt, .art = HubArt::Abbruch, .bis = 3000 });

    auto const erster = laden("/m");

    ASSERT_FALSE(erster);
    // The client's words follow the colon; every listener of the progress learns of the end.
    EXPECT_TRUE(erster.error().starts_with("Der Download von Modell X brach ab: ")) << erster.error();
    EXPECT_EQ(meldungen().back(), (Meldung { "error", erster.error(), -1 }));
    EXPECT_EQ(testing::datei_inhalt(teil), inhalt.substr(0, 3000));
    EXPECT_FALSE(fs::exists(ziel));

    hub.datei("/m", { .inhalt = inhalt });
    ASSERT_TRUE(laden("/m"));

    EXPECT_EQ(hub.anfragen().at(1).header("Range"), "bytes=3000-");
    EXPECT_EQ(testing::datei_inhalt(ziel), inhalt);
    EXPECT_EQ(meldungen().back(), fertig);
}

// Unlike a broken or stalled transfer, a body that ends short at 6000 of 10000 bytes counts as
// damaged. The part file is deleted, and the missing Range of the next request confirms the fresh
// start.
TEST_F(ResumableDownloadTest, ABodyShorterThanAnnouncedIsDamagedAndTheNextCallStartsFromZero)
{
    auto const inhalt = testing::muster(10000);
    hub.datei("/m", { .inhalt = inhalt, .art = HubArt::Kurz, .bis = 6000 });

    auto const ergebnis = laden("/m");

    ASSERT_FALSE(ergebnis);
    EXPECT_EQ(ergebnis.error(),
        "Der Download von Modell X ist beschädigt angekommen (6000 statt 10000 Byte) — vermutlich durch eine "
        "unterbrochene Verbindung. Bitte nochmal laden, diesmal von vorn.");
    EXPECT_FALSE(fs::exists(teil));
    EXPECT_FALSE(fs::exists(ziel));

    hub.datei("/m", { .inhalt = inhalt });
    ASSERT_TRUE(laden("/m"));
    EXPECT_FALSE(hub.anfragen().at(1).header("Range"));
}

TEST_F(ResumableDownloadTest, ATransferThatStandsStillEndsWithItsPercentageAndKeepsThePartFile)
{
    download::download_einstellungen_setzen({ .grenzen = { .stillstand = std::chrono::milliseconds(300) } });
    auto const inhalt = testing::muster(10000);
    // The hub stops after 4000 of 10000 bytes, which gives the 40 % in the text and the offset of
    // the resumed request.
    hub.datei("/m", { .inhalt = inhalt, .art = HubArt::Stillstand, .bis = 4000 });

    auto const ergebnis = laden("/m");

    ASSERT_FALSE(ergebnis);
    EXPECT_EQ(ergebnis.error(),
        "Der Download steht seit einer Minute still (bei 40 %). Versuch es noch einmal — es wird fortgesetzt, "
        "nichts geht verloren.");
    EXPECT_EQ(testing::datei_inhalt(teil), inhalt.substr(0, 4000));

    hub.datei("/m", { .inhalt = inhalt });
    ASSERT_TRUE(laden("/m"));
    EXPECT_EQ(hub.anfragen().at(1).header("Range"), "bytes=4000-");
    EXPECT_EQ(testing::datei_inhalt(ziel), inhalt);
}

// Without a Content-Length, be it a body closed by the connection or a chunked one, the total is
// unknown and no percentage can be worked out. The download still has to finish and end at 100.
TEST_F(ResumableDownloadTest, WithoutAnAnnouncedSizeOnlyTheStartAndTheEndAreReported)
{
    auto const inhalt = testing::muster(5000);
    struct Fall {
        char const* what;
        HubArt art;
    };
    Fall const faelle[] = {
        { "a body that ends with the connection", HubArt::OhneLaenge },
        { "a chunked body", HubArt::Chunked },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        TestApp app;
        FakeModellHub server;
        server.datei("/m", { .inhalt = inhalt, .art = c.art });

        ASSERT_TRUE(resumable_download_on(app.app(), "studio-progress", server.url("/m"), app.home(), "m.bin", "M"));

        EXPECT_EQ(testing::datei_inhalt(app.home() / "m.bin"), inhalt);
        auto const events = app.events("studio-progress");
        ASSERT_EQ(events.size(), 2u);
        // Comparing the dumped text also fixes the type: pct is a floating-point 0.0 and not an
        // integer 0. The JSON object sorts its keys, so the order is stable.
        EXPECT_EQ(events[0].payload.dump(), R"({"message":"Lade M …","pct":0.0,"stage":"model"})");
        EXPECT_EQ(events[1].payload.dump(), R"({"message":"M ist bereit.","pct":100.0,"stage":"installed"})");
    }
}

TEST_F(ResumableDownloadTest, RedirectsAreFollowed)
{
    auto const inhalt = testing::muster(1200);
    hub.datei("/echt", { .inhalt = inhalt });

    // The hub counts the redirect and the file itself as one request each, hence the two requests
    // below.
    ASSERT_TRUE(laden("/umleitung/echt"));

    EXPECT_EQ(testing::datei_inhalt(ziel), inhalt);
    EXPECT_EQ(hub.anfragen().size(), 2u);
}

TEST_F(ResumableDownloadTest, OnlyHttpAndHttpsAreSpoken)
{
    auto const quelle = test.home() / "quelle.bin";
    // The source really exists and is readable, so the refusal comes from the scheme and not from
    // a missing file.
    std::ofstream(quelle) << "lokal";

    auto const ergebnis = resumable_download_on(test.app(), "listen-progress", "file://" + quelle.string(), ordner,
        "m.safetensors", "Modell X");

    ASSERT_FALSE(ergebnis);
    EXPECT_FALSE(fs::exists(ziel));
    EXPECT_FALSE(fs::exists(teil));
}

// The name is joined to the folder, so one with a slash could leave it. The check comes before the
// request and also before the "start" event, as the empty list at the end shows.
TEST_F(ResumableDownloadTest, AFileNameThatIsNotPlainIsRefusedBeforeAnyRequest)
{
    for (std::string const datei : { "", ".", "..", "../m.bin", "a/b" }) {
        SCOPED_TRACE(datei);
        auto const ergebnis = resumable_download_on(test.app(), "listen-progress", hub.url("/m"), ordner, datei, "M");
        ASSERT_FALSE(ergebnis);
        EXPECT_EQ(ergebnis.error(), "Ungültige Modelldatei");
    }
    // The explicit length keeps the NUL inside the name; a plain literal would end after "m" and
    // be accepted.
    auto const mit_nul = resumable_download_on(test.app(), "listen-progress", hub.url("/m"), ordner,
        std::string("m\0x", 3), "M");
    EXPECT_EQ(mit_nul.error(), "Ungültige Modelldatei");
    EXPECT_TRUE(hub.anfragen().empty());
    EXPECT_TRUE(meldungen().empty());
}

// A plain TEST without the fixture, because the small file system has to be in place before
// TestApp creates its home.
TEST(ResumableDownloadVoll, AFullDiskAnswersOurTextAndTheNextCallContinuesWithRoomAgain)
{
    KLEINES_DATEISYSTEM(platte);
    TestApp test;
    FakeModellHub hub;
    // The body of 512 KiB is chosen to be larger than the room left on the filled disk, so writing
    // fails partway through.
    auto const inhalt = testing::muster(512 * 1024);
    hub.datei("/m", { .inhalt = inhalt });
    fs::path const ordner = test.home() / "modelle";
    auto const laden = [&] {
        return resumable_download_on(test.app(), "listen-progress", hub.url("/m"), ordner, "m.safetensors", "Modell X");
    };
    platte.fuellen(128 * 1024);

    auto const voll = laden();
    ASSERT_FALSE(voll);
    // The failed write gets its own text rather than the one for a broken connection, and the
    // target name must not appear for an incomplete file.
    EXPECT_EQ(voll.error(), "Der Speicherplatz ist voll: der Download wurde nicht gespeichert.");
    EXPECT_FALSE(fs::exists(ordner / "m.safetensors"));

    // With room again, the same call must complete whatever the failed one left behind. Comparing
    // the whole content would reveal a gap or doubled bytes at the seam.
    platte.leeren();
    ASSERT_TRUE(laden());
    EXPECT_EQ(testing::datei_inhalt(ordner / "m.safetensors"), inhalt);
    EXPECT_FALSE(fs::exists(ordner / "m.safetensors.part"));
}

} // namespace
} // namespace quonda_ai_lib::studio
