// Finding Ollama and reporting on it: the version read from "--version", the choice among the candidate
// places, the status record and its combinations, and the remembered choice.
#include "ollama_fixture.hpp"

namespace quonda_ai_lib::testing {
namespace {

class OllamaStatusTest : public OllamaTest {
protected:
    // Returns the reply as raw JSON text, so a comparison with record() also pins the order of the
    // keys and the absence of blanks. A failed call is recorded as a test failure and reads as an
    // empty text, which matches no record.
    std::string status()
    {
        auto answer = t.call("ollama_status");
        EXPECT_TRUE(answer.has_value()) << answer.error();
        return answer ? answer->dump() : "";
    }

    // Builds the expected reply by hand. A missing version becomes a bare null, a present one is
    // put in quotes without escaping, so it must hold no quote or backslash.
    static std::string record(bool installed, bool running, bool eigene, std::optional<std::string> fassung)
    {
        auto b = [](bool v) { return v ? std::string("true") : std::string("false"); };
        return "{\"installed\":" + b(installed) + ",\"running\":" + b(running) + ",\"eigene_kopie\":" + b(eigene)
            + ",\"fassung\":" + (fassung ? "\"" + *fassung + "\"" : std::string("null")) + "}";
    }
};

// The remembered choice is not reset between the cases. That works because each case rewrites the
// same own copy and the version is read again on every call. The whole record is compared, so a
// version that cannot be read must still leave "installed" true.
TEST_F(OllamaStatusTest, VersionIsTheLastWordThatLooksLikeOne)
{
    struct Case {
        char const* what;
        FakeOllama fake;
        std::optional<std::string> fassung;
    };
    // The pieces are read one by one: "1.x.+3" gives 1, then 0 for the unreadable x, then 3. A
    // missing third piece is filled with 0, so "1.2" is reported as "1.2.0".
    Case const cases[] = {
        { "a plain version", { "ollama version is 0.5.7\n" }, "0.5.7" },
        { "a suffix after a hyphen is dropped", { "ollama version is 0.5.7-rc1\n" }, "0.5.7" },
        { "a missing patch reads 0", { "ollama version is 0.12\n" }, "0.12.0" },
        { "a warning before the version", { "Warning: could not connect to a running Ollama instance\nWarning: client version is 0.5.7\n" }, "0.5.7" },
        { "the last qualifying word wins", { "0.5.7 und dann 1.2 am Ende\n" }, "1.2.0" },
        { "standard error comes after standard output", { "ollama version is 0.5.7\n", "client version is 0.6.1\n" }, "0.6.1" },
        { "a word with a leading letter is no version", { "ollama version v0.5.7\n" }, std::nullopt },
        { "no word with a full stop", { "ollama version unknown\n" }, std::nullopt },
        { "unreadable pieces read 0, a plus sign is allowed", { "1.x.+3\n" }, "1.0.3" },
        { "a piece beyond 32 bits reads 0", { "2.4294967296.1\n" }, "2.0.1" },
        { "an empty piece reads 0", { "1..3\n" }, "1.0.3" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        write_fake_ollama(eigene(), c.fake);
        EXPECT_EQ(status(), record(true, false, true, c.fassung));
    }
}

TEST_F(OllamaStatusTest, HighestVersionWinsAndEarlierPlacesWinTies)
{
    // Eigene, Pfad and Lokal stand in the order in which they win ties. Keiner is the expected
    // choice when nothing is installed.
    enum Ort { Keiner, Eigene, Pfad, Lokal, Usr };
    struct Case {
        char const* what;
        std::vector<std::pair<Ort, FakeOllama>> installiert;
        Ort gewaehlt;
        std::optional<std::string> fassung;
    };
    // The version decides first and the place second. "kaputt" holds no version and ranks as
    // 0.0.0, so even 0.0.1 in the last place beats the own copy. Mode 0644 lacks the execute bit:
    // the file counts as installed, but no version can be read from it.
    Case const cases[] = {
        { "a newer version elsewhere beats the own copy",
            { { Eigene, { "0.5.7" } }, { Lokal, { "0.6.0" } } }, Lokal, "0.6.0" },
        { "at equal versions the own copy stays first",
            { { Eigene, { "0.5.7" } }, { Pfad, { "0.5.7" } }, { Lokal, { "0.5.7" } } }, Eigene, "0.5.7" },
        { "the search path comes before the fixed places",
            { { Pfad, { "0.5.0" } }, { Lokal, { "0.5.0" } }, { Usr, { "0.5.0" } } }, Pfad, "0.5.0" },
        { "an unreadable version ranks as 0.0.0",
            { { Eigene, { "kaputt" } }, { Usr, { "0.0.1" } } }, Usr, "0.0.1" },
        { "a file that cannot be run is still chosen, without a version",
            { { Usr, { "0.9.9", "", 0644 } } }, Usr, std::nullopt },
        { "nothing installed", {}, Keiner, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the folder takes the own copy with it; the other three places lie elsewhere and
        // are removed singly.
        fs::remove_all(ordner());
        for (auto p : { im_pfad(), lokal(), usr() })
            fs::remove(p);
        // Without the reset the choice of the previous case could survive. The first case chooses
        // Lokal, and the second writes a file there again, so the remembered path would still
        // exist.
        ollama_wahl_zuruecksetzen();
        auto pfad = [&](Ort ort) {
            switch (ort) {
            case Eigene: return eigene();
            case Pfad: return im_pfad();
            case Lokal: return lokal();
            case Usr: return usr();
            case Keiner: break;
            }
            return fs::path();
        };
        for (auto const& [ort, fake] : c.installiert)
            write_fake_ollama(pfad(ort), fake);

        EXPECT_EQ(status(), record(c.gewaehlt != Keiner, false, c.gewaehlt == Eigene, c.fassung));
        // The record only tells the own copy from the rest, so the path itself has to show which
        // of the other places was chosen.
        EXPECT_EQ(ollama_binary(t.app()), c.gewaehlt == Keiner ? std::nullopt : std::optional(pfad(c.gewaehlt)));
    }
}

TEST_F(OllamaStatusTest, RunningIsThePortAloneAndAnAnsweringServerCountsAsInstalled)
{
    // This call also remembers that nothing was found, which is why a reset is needed once a
    // program has been written below.
    EXPECT_EQ(status(), record(false, false, false, std::nullopt));
    ollama_port_.open();
    // A system service or a container: no program of ours to find, yet the engine is there.
    EXPECT_EQ(status(), record(true, true, false, std::nullopt)) << "a server of unknown origin answers";
    write_fake_ollama(eigene(), { "0.5.7" });
    ollama_wahl_zuruecksetzen();
    EXPECT_EQ(status(), record(true, true, true, "0.5.7"));
}

// Follows one remembered choice through its life. The order of the steps matters, since each
// expectation builds on what the previous call remembered.
TEST_F(OllamaStatusTest, ChoiceIsRememberedUntilItVanishesOrIsReset)
{
    write_fake_ollama(eigene(), { "0.5.7" });
    write_fake_ollama(usr(), { "0.5.0" });
    EXPECT_EQ(status(), record(true, false, true, "0.5.7"));

    write_fake_ollama(lokal(), { "0.9.0" });
    EXPECT_EQ(status(), record(true, false, true, "0.5.7")) << "a remembered choice is not searched again";
    write_fake_ollama(eigene(), { "0.5.8" });
    EXPECT_EQ(status(), record(true, false, true, "0.5.8")) << "but its version is read on every call";

    // The remembered path is gone, so both remaining places are compared afresh and 0.9.0 wins
    // over 0.5.0.
    fs::remove(eigene());
    EXPECT_EQ(status(), record(true, false, false, "0.9.0")) << "a vanished choice makes the next call search";

    fs::remove(lokal());
    fs::remove(usr());
    // The search after this second loss finds nothing, and that empty result is remembered as
    // well.
    EXPECT_EQ(status(), record(false, false, false, std::nullopt));
    write_fake_ollama(usr(), { "0.5.0" });
    EXPECT_EQ(status(), record(false, false, false, std::nullopt)) << "nothing found stays until a reset";
    ollama_wahl_zuruecksetzen();
    EXPECT_EQ(status(), record(true, false, false, "0.5.0"));
}

TEST_F(OllamaStatusTest, OwnCopyMeansInsideTheOllamaFolderByWholeComponents)
{
    // A folder beside "ollama" whose name merely starts the same is not the own copy.
    einstellen([&](OllamaEinstellungen& e) { e.feste_orte = { ordner().string() + "2/bin/ollama" }; });
    // The path begins with the full text of the own folder, followed by "2". A plain comparison of
    // text prefixes would take it for the own copy; comparing whole path components does not.
    write_fake_ollama(ordner().string() + "2/bin/ollama", { "0.1.0" });
    EXPECT_EQ(status(), record(true, false, false, "0.1.0"));
}

} // namespace
} // namespace quonda_ai_lib::testing
