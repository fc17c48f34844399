// Speech synthesis with Piper and the speaker lookup.
#include "sprechen.hpp"

#include "engines/stimme/ersetzen.hpp"
#include "engines/stimme/katalog.hpp"
#include "engines/stimme/laden.hpp"
#include "engines/stimme/texte.hpp"
#include "engines/stimme/wav_lauter.hpp"

#include "core/child_process.hpp"
#include "core/error_text.hpp"
#include "core/json.hpp"
#include "core/numbers.hpp"
#include "core/unix_time.hpp"
#include "core/utf8.hpp"
#include "studio/umgebung.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace quonda_ai_lib::stimme {

namespace fs = std::filesystem;

namespace {

// Turns a text into a WAV file by running Piper as a child process. `speak_text` settles the voice
// first, because the speaker lookup and the arguments both depend on its final id, and loads a
// missing model before going on. The text then reaches Piper as an in-memory file on standard
// input, while the output path travels in the arguments. The mutex here guards the naming of
// output files, so that parallel calls get different paths.
std::mutex namen_mutex;
// Read and written only under `namen_mutex`; it starts at 0, so the first call takes the clock's
// value.
std::uint64_t letzte_millisekunde = 0;

} // namespace

std::optional<std::uint64_t> sprecher_nummer(fs::path const& models, std::string const& id, std::string const& sprecher)
{
    // A speaker given as a number returns here unchecked against the voice's map; only names go on
    // to the JSON file.
    if (auto nummer = parse_unsigned<std::uint64_t>(sprecher))
        return nummer;
    auto const text = datei_lesen(models / (id + ".onnx.json"));
    if (!text)
        return std::nullopt;
    auto const konfiguration = parse_json(*text);
    if (!konfiguration || !konfiguration->is_object())
        return std::nullopt;
    auto const karte = konfiguration->find("speaker_id_map");
    if (karte == konfiguration->end() || !karte->is_object())
        return std::nullopt;
    auto const eintrag = karte->find(sprecher);
    // A negative or fractional entry counts as no speaker, as an unknown name does.
    if (eintrag == karte->end() || !eintrag->is_number_unsigned())
        return std::nullopt;
    return eintrag->get<std::uint64_t>();
}

std::vector<std::string> piper_argumente(fs::path const& models, std::string const& id,
    std::optional<std::uint64_t> sprecher, fs::path const& ausgabe)
{
    std::vector<std::string> argumente { "-m", "piper", "-m", id, "--data-dir", models.string() };
    if (sprecher) {
        argumente.push_back("-s");
        argumente.push_back(std::to_string(*sprecher));
    }
    // Only this voice gets its own noise values; for the others Piper's defaults apply.
    if (id == mls_stimme) {
        for (char const* option : { "--noise-scale", "0.3", "--noise-w-scale", "0.06" })
            argumente.push_back(option);
    }
    argumente.push_back("-f");
    argumente.push_back(ausgabe.string());
    return argumente;
}

Result<UniqueFd> text_eingabe(std::string_view text)
{
    UniqueFd fd(memfd_create("quonda-sprechen", MFD_CLOEXEC));
    if (!fd)
        return fail(io_fehler_text(last_os_error()));
    // `write` may take only part of the text, so the rest is offered again; an empty text leaves
    // an empty file.
    while (!text.empty()) {
        auto const n = write(fd.get(), text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(io_fehler_text(last_os_error()));
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    // The child shares this descriptor's offset, so without the rewind Piper would start at the
    // end and read nothing.
    if (lseek(fd.get(), 0, SEEK_SET) != 0)
        return fail(io_fehler_text(last_os_error()));
    return fd;
}

fs::path ausgabe_pfad(fs::path const& out)
{
    std::lock_guard lock(namen_mutex);
    // NB: two calls in the same millisecond would share a name and write over each other's speech; the
    // later one takes the next free millisecond instead.
    std::uint64_t ms = std::max(unix_millis(), letzte_millisekunde + 1);
    // With 1000 handed out last and the clock still at 1000, the search starts at 1001; if that
    // file is left from an earlier run, 1002 is taken.
    for (;; ++ms) {
        auto pfad = out / ("sprich_" + std::to_string(ms) + ".wav");
        std::error_code error;
        if (!fs::exists(pfad, error)) {
            letzte_millisekunde = ms;
            return pfad;
        }
    }
}

Result<std::string> speak_text(std::string text, std::optional<std::string> stimme,
    std::optional<std::string> sprecher, App& app)
{
    auto id = TRY(stimme_waehlen(stimme));
    auto const voice = TRY(voice_dir(app));
    auto const models = models_dir(voice);
    // Must come before the model check, since the id may change to the default voice, whose model
    // can be missing too.
    if (id == persona_stimme)
        id = persona_pruefen(app, voice);

    std::error_code error;
    if (!fs::exists(models / (id + ".onnx"), error)) {
        if (!piper_da(voice))
            return fail(texte::nicht_eingerichtet);
        TRY(stimme_laden(voice, id));
    }

    std::optional<std::uint64_t> nummer;
    // Looked up only after loading, as the voice's JSON file may have been absent before. A name
    // without a number is no error: `-s` is left out.
    if (sprecher)
        nummer = sprecher_nummer(models, id, *sprecher);

    auto const out = voice / "out";
    fs::create_directories(out, error);
    if (error)
        return fail(io_fehler_text(error));
    auto const ausgabe = ausgabe_pfad(out);

    std::vector<std::string> argv { studio::venv_bin(voice, "python").string() };
    for (auto& argument : piper_argumente(models, id, nummer, ausgabe))
        argv.push_back(std::move(argument));
    auto eingabe = text_eingabe(text);
    if (!eingabe)
        return fail(texte::sprachausgabe_fehlgeschlagen);
    auto child = process::Child::spawn({ .argv = std::move(argv) }, { .in = process::Stdio::file(eingabe->get()) });
    // The parent's descriptor is needed only until the spawn, so it is closed before the wait.
    eingabe->reset();
    if (!child)
        return fail(texte::sprachausgabe_fehlgeschlagen);
    auto const status = child->wait();
    // A clean exit alone is not enough: without the output file there is no path to answer.
    if (!status || !status->success() || !fs::exists(ausgabe, error))
        return fail(texte::sprachausgabe_fehlgeschlagen);

    // A file that cannot be made louder is still speech.
    (void)wav_lauter(ausgabe);
    return path_text_lossy(ausgabe);
}

} // namespace quonda_ai_lib::stimme
