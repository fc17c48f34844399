// Speech synthesis: Piper's arguments, the speaker lookup, the output files, the persona voice's rules and
// the ways a synthesis fails.
#include "stimme_fixture.hpp"

#include "engines/stimme/sprechen.hpp"

namespace quonda_ai_lib::testing {
namespace {

class SprechenTest : public StimmeTest {
protected:
    // Speaks and answers the path, or the error text.
    std::string sprechen(json args)
    {
        auto answer = t.call("speak_text", std::move(args));
        return answer ? answer->get<std::string>() : answer.error();
    }

    // The arguments of the last synthesis, the output path replaced by "OUT".
    std::vector<std::string> letzte_argumente(std::string const& ausgabe)
    {
        // Needs at least one logged call, and the synthesis must be the last of them.
        auto argv = aufrufe().back()["argv"].get<std::vector<std::string>>();
        // The file name changes with every call, so the path is replaced to allow a comparison
        // with a fixed list.
        for (auto& a : argv) {
            if (a == ausgabe)
                a = "OUT";
        }
        return argv;
    }
};

TEST_F(SprechenTest, PiperGetsTheVoiceSpeakerAndNoiseOptionsAndReadsTheTextFromItsInput)
{
    struct Case {
        char const* what;
        char const* stimme; // null: not given
        char const* sprecher; // null: not given
        std::vector<std::string> mitte; // between "--data-dir MODELS" and "-f OUT"
        char const* text = "Hallo Welt";
    };
    // The cases keep pointers into this text and into lang, so both must outlive them unchanged.
    std::string const emotional = "de_DE-thorsten_emotional-medium";
    std::string lang;
    // 200 KiB is above the 128 KiB that Linux usually allows for a single argument. Passed as an
    // argument the text would keep Piper from starting; through its input it arrives whole.
    while (lang.size() < 200 * 1024)
        lang += "Ein langer Satz, zeilenweise.\n";
    engine_installiert();
    // The keys "-3" and " 3" reveal how a speaker text is read. Taken as numbers they would pass
    // on -3 or 3; taken as names they give 7 and 5. The other three values are not whole,
    // non-negative numbers.
    stimme_da("de_DE-thorsten-medium", R"({"speaker_id_map":{"-3":7," 3":5,"fast":2.0,"minus":-1,"text":"1"}})");
    stimme_da(emotional, R"({"speaker_id_map":{"angry":1,"amused":0}})");
    stimme_da("de_DE-mls-medium", R"({"speaker_id_map":{"anna":12}})");
    // A speaker text is tried as an unsigned number first: "+3" becomes 3 without a look at the
    // map. Whatever is no such number is looked up as a name, and a name without a usable entry
    // drops "-s" altogether instead of failing. 18446744073709551616 is 2 to the power of 64, one
    // more than 64 bits can hold, so it too is treated as a name.
    Case const cases[] = {
        { "the default voice without speaker", nullptr, nullptr, {} },
        { "a number is taken as it is", nullptr, "3", { "-s", "3" } },
        { "a leading plus is a number", nullptr, "+3", { "-s", "3" } },
        { "a negative text is a name", nullptr, "-3", { "-s", "7" } },
        { "a leading blank makes a name", nullptr, " 3", { "-s", "5" } },
        { "a trailing blank names nobody", nullptr, "3 ", {} },
        { "a fraction is no speaker number", nullptr, "fast", {} },
        { "a negative number is no speaker number", nullptr, "minus", {} },
        { "a text value is no speaker number", nullptr, "text", {} },
        { "a name from the voice's map", emotional.c_str(), "angry", { "-s", "1" } },
        { "a name the map lacks", emotional.c_str(), "sad", {} },
        { "a number beyond 64 bits is a name", emotional.c_str(), "18446744073709551616", {} },
        { "mls gets its noise settings", "de_DE-mls-medium", "anna", { "-s", "12", "--noise-scale", "0.3", "--noise-w-scale", "0.06" } },
        { "a text that looks like an option", nullptr, nullptr, {}, "-s 9 --help" },
        { "a text beyond the kernel's limit for one argument", nullptr, nullptr, {}, lang.c_str() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        json args { { "text", c.text } };
        // A null pointer leaves the key out of the request instead of sending a JSON null.
        if (c.stimme)
            args["stimme"] = c.stimme;
        if (c.sprecher)
            args["sprecher"] = c.sprecher;
        auto const ausgabe = sprechen(args);
        // After a failure this holds the error text, which is no existing path and is printed with
        // the assertion.
        ASSERT_TRUE(fs::exists(ausgabe)) << ausgabe;
        // The first "-m" is Python's and names the module, the second is Piper's and names the
        // voice.
        std::vector<std::string> erwartet { "-m", "piper", "-m", c.stimme ? c.stimme : "de_DE-thorsten-medium", "--data-dir", models.string() };
        erwartet.insert(erwartet.end(), c.mitte.begin(), c.mitte.end());
        for (auto rest : { "-f", "OUT" })
            erwartet.push_back(rest);
        EXPECT_EQ(letzte_argumente(ausgabe), erwartet);
        // The text must reach the input unchanged. "-s 9 --help" therefore stays text and sets no
        // option.
        EXPECT_EQ(aufrufe().back()["stdin"], c.text);
    }
}

TEST_F(SprechenTest, SpeechFilesAreNamedByTheMillisecondAndNeverShared)
{
    engine_installiert();
    stimme_da("de_DE-thorsten-medium");
    // Both calls are started before either result is awaited, so they can fall into the same
    // millisecond. The names must differ even then.
    auto const erste = t.start("speak_text", json { { "text", "eins" } });
    auto const zweite = t.start("speak_text", json { { "text", "zwei" } });
    auto a = erste.get();
    auto b = zweite.get();
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    for (auto const& pfad : { a->get<std::string>(), b->get<std::string>() }) {
        SCOPED_TRACE(pfad);
        EXPECT_EQ(fs::path(pfad).parent_path(), voice / "out");
        auto const name = fs::path(pfad).filename().string();
        EXPECT_TRUE(name.starts_with("sprich_") && name.ends_with(".wav"));
        EXPECT_TRUE(fs::exists(pfad));
    }
    // Two paths asked for directly after each other must differ too, without a synthesis between
    // them.
    EXPECT_NE(stimme::ausgabe_pfad(voice / "out"), stimme::ausgabe_pfad(voice / "out"));
}

TEST_F(SprechenTest, TheSpeechIsMadeLouderBeforeItsPathIsAnswered)
{
    engine_installiert();
    stimme_da("de_DE-thorsten-medium");
    auto const ausgabe = sprechen({ { "text", "leise" } });
    auto const bytes = datei_inhalt(ausgabe);
    // A header of 44 bytes and four samples of 2 bytes each make 52.
    ASSERT_EQ(bytes.size(), 52u);
    // The fake writes 1000, -2000, 3000, -4000 (rms 0.084): the gain is 0.28 / rms, about 3.35.
    auto sample = [&](std::size_t i) { return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) | static_cast<unsigned char>(bytes[45 + 2 * i]) << 8); };
    // The mean of the four squares is 7,500,000 and its root about 2739; divided by 32768 this is
    // 0.0836. The gain of about 3.3503 turns 1000 into 3350 and -4000 into -13401.
    EXPECT_EQ(sample(0), 3350);
    EXPECT_EQ(sample(3), -13401);
    // The speech file must be the single entry, so no intermediate file of the louder version is
    // left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(voice / "out"), fs::directory_iterator()), 1);
}

TEST_F(SprechenTest, FailuresAnswerTheirTexts)
{
    struct Case {
        char const* what;
        bool installiert;
        bool modell;
        char const* synth;
        char const* text;
    };
    // The first two cases differ in the model alone. Without it the missing engine is noticed
    // while the voice is being loaded, and the text says that nothing is set up; with it the
    // failure comes when Python is started.
    Case const cases[] = {
        { "model missing and engine missing", false, false, "ok", "Noch keine Sprachausgabe eingerichtet." },
        { "model present, no interpreter", false, true, "ok", "Sprachausgabe fehlgeschlagen." },
        { "Piper exits with 1", true, true, "fehler", "Sprachausgabe fehlgeschlagen." },
        { "Piper writes no file", true, true, "keine", "Sprachausgabe fehlgeschlagen." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the engine and the voice of the previous case, which also allows the links to be
        // created again.
        fs::remove_all(voice);
        if (c.installiert)
            engine_installiert();
        if (c.modell)
            stimme_da("de_DE-thorsten-medium");
        ::setenv("FAKE_PIPER_SYNTH", c.synth, 1);
        EXPECT_EQ(sprechen({ { "text", "Hallo" } }), c.text);
    }
    // A part of a catalogue id is not accepted as a voice.
    EXPECT_EQ(sprechen({ { "text", "Hallo" }, { "stimme", "thorsten" } }), "Unbekannte Stimme: thorsten");
}

// Speaking loads a published voice that is missing and then goes on. If the load fails, the
// loader's text becomes the answer unchanged.
TEST_F(SprechenTest, AMissingPublishedVoiceIsLoadedFirst)
{
    engine_installiert();
    auto const ausgabe = sprechen({ { "text", "Hallo" }, { "stimme", "de_DE-kerstin-low" } });
    EXPECT_TRUE(fs::exists(ausgabe)) << ausgabe;
    EXPECT_TRUE(fs::exists(models / "de_DE-kerstin-low.onnx.json"));

    ::setenv("FAKE_PIPER_DOWNLOAD", "fehler", 1);
    EXPECT_EQ(sprechen({ { "text", "Hallo" }, { "stimme", "de_DE-ramona-low" } }),
        "Die Stimme ließ sich nicht laden (keine Fehlermeldung von piper).");
}

class PersonaSprechenTest : public PersonaTest {
protected:
    // Tells which voice really spoke, which may differ from the one asked for. The arguments begin
    // with "-m piper -m VOICE", so the voice stands at index 3.
    std::string gesprochene_stimme()
    {
        auto answer = t.call("speak_text", { { "text", "Hallo" }, { "stimme", "quonda-stimme" } });
        EXPECT_TRUE(answer) << answer.error();
        auto const argv = aufrufe().back()["argv"];
        return argv.size() > 3 ? argv[3].get<std::string>() : std::string();
    }
};

TEST_F(PersonaSprechenTest, AMissingPersonaIsFetchedOnceAndOnFailureTheDefaultVoiceSpeaksForTheRestOfTheRun)
{
    engine_installiert();
    stimme_da("de_DE-thorsten-medium");
    status = 404;
    EXPECT_EQ(gesprochene_stimme(), "de_DE-thorsten-medium");
    // The model was refused, so its configuration was not asked for.
    EXPECT_EQ(anfragen(), 1u);
    // The server could deliver from here on. The count must still stay at 1, because the failure
    // is remembered and no second attempt is made while speaking.
    status = 200;
    EXPECT_EQ(gesprochene_stimme(), "de_DE-thorsten-medium");
    EXPECT_EQ(anfragen(), 1u);

    // A load through the interface brings the persona back.
    ASSERT_TRUE(t.call("voice_download", { { "stimme", "quonda-stimme" } }));
    // Waits for the load to finish, since speaking earlier could still meet the remembered
    // failure.
    EXPECT_EQ(fortschritt_bis_ende().back(), "installed: Stimme bereit!");
    EXPECT_EQ(gesprochene_stimme(), "quonda-stimme");
}

// Here the first speech waits for the download of both files and then uses the persona, without a
// detour through the default voice.
TEST_F(PersonaSprechenTest, AMissingPersonaThatArrivesIsSpoken)
{
    engine_installiert();
    EXPECT_EQ(gesprochene_stimme(), "quonda-stimme");
    EXPECT_EQ(anfragen(), 2u);
}

TEST_F(PersonaSprechenTest, AStalePersonaSpeaksAtOnceAndIsRefreshedOncePerRun)
{
    engine_installiert();
    // The files are there but no marker is, so the voice counts as stale and still usable.
    stimme_da("quonda-stimme");
    modell = "a tampered model"; // the refresh fails, so the voice stays stale
    // Speech does not wait for the refresh: the old files are used at once while the download runs
    // beside it.
    EXPECT_EQ(gesprochene_stimme(), "quonda-stimme");
    EXPECT_EQ(gesprochene_stimme(), "quonda-stimme");
    EXPECT_TRUE(server.wait_for_requests(1, 10s)); // the model is refused, so its configuration is not fetched
    EXPECT_EQ(gesprochene_stimme(), "quonda-stimme");
    // Leaves time for a second refresh to reach the server. Counting at once could miss a request
    // that is still on its way.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(anfragen(), 1u);
    // The refused download must not have touched the old model.
    EXPECT_EQ(datei_inhalt(models / "quonda-stimme.onnx"), "onnx");
}

} // namespace
} // namespace quonda_ai_lib::testing
