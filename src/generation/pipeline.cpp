// The generation request pipeline: checks, submission, the wait on the job's history, fetch and save.
#include "pipeline.hpp"

#include "texte.hpp"

#include "studio/einstellungen.hpp"
#include "vault/profil/profil.hpp"

#include "core/atomic_write.hpp"
#include "core/einstellung.hpp"
#include "core/error_text.hpp"
#include "core/speicher_voll.hpp"
#include "core/text_format.hpp"
#include "core/unique_fd.hpp"
#include "core/unix_time.hpp"
#include "core/utf8.hpp"

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace quonda_ai_lib::generation {

namespace fs = std::filesystem;

namespace {

// application/x-www-form-urlencoded, as query parameters are written.
std::string formular_kodiert(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep `c >> 4` within 0 to 15, an index into `hex`; a signed char above 127
    // would turn negative. The text is encoded byte by byte: "ü" in UTF-8 is C3 BC and becomes
    // "%C3%BC", while "a b" becomes "a+b".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// A missing key and a value that is not a string both give `ersatz`, so an oddly shaped history
// entry does not throw.
std::string text_oder(json const& objekt, char const* name, std::string_view ersatz)
{
    auto it = objekt.find(name);
    if (it != objekt.end() && it->is_string())
        return it->get<std::string>();
    return std::string(ersatz);
}

// Only a readable "error" counts. An entry whose status is missing or has another shape is no
// error, and the wait goes on to look for its outputs.
bool ist_fehler(json const& eintrag)
{
    if (!eintrag.is_object())
        return false;
    auto status = eintrag.find("status");
    if (status == eintrag.end() || !status->is_object())
        return false;
    auto text = status->find("status_str");
    return text != status->end() && text->is_string() && text->get<std::string>() == "error";
}

} // namespace

GenerierungsEinstellungen generierungs_einstellungen()
{
    return einstellung<GenerierungsEinstellungen>().lesen();
}

void generierungs_einstellungen_setzen(GenerierungsEinstellungen einstellungen)
{
    einstellung<GenerierungsEinstellungen>().setzen(std::move(einstellungen));
}

Result<void> knoten_id_pruefen(std::string_view knoten_id)
{
    // The length 3 is needed: built from the bare literal, the view would end before the NUL, and
    // an id holding a NUL byte would pass.
    if (knoten_id.empty() || knoten_id == "." || knoten_id == ".."
        || knoten_id.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return fail(texte::knoten_id_ungueltig);
    return {};
}

Result<studio::StudioStatus> studio_bereit(App& app)
{
    auto status = TRY(studio::studio_status(app));
    if (!status.running)
        return fail(texte::studio_aus);
    return status;
}

std::uint64_t zeit_seed()
{
    // 1000000007 milliseconds are about 11.6 days, after which the values repeat. Two calls within
    // the same millisecond get the same seed, and through it the same client id.
    return unix_millis() % 1000000007u;
}

std::string client_id(std::uint64_t seed)
{
    return "quonda-" + std::to_string(seed);
}

std::string studio_basis_url()
{
    // `StudioAnfrage` calls this once, in its constructor, and keeps the text. A host or port
    // changed during a job therefore does not send its polls and its fetch elsewhere.
    auto const einstellungen = studio::studio_einstellungen();
    return format_text("http://{}:{}", { einstellungen.host, std::to_string(einstellungen.port) });
}

std::optional<Ausgabe> ausgabe_finden(json const& eintrag, std::string_view schluessel)
{
    if (!eintrag.is_object())
        return std::nullopt;
    auto outputs = eintrag.find("outputs");
    if (outputs == eintrag.end() || !outputs->is_object())
        return std::nullopt;
    std::optional<Ausgabe> gefunden;
    // `json` keeps its keys in ascending byte order, so "10" comes before "9".
    for (auto const& [knoten, ausgabe] : outputs->items()) {
        if (!ausgabe.is_object())
            continue;
        auto liste = ausgabe.find(schluessel);
        if (liste == ausgabe.end() || !liste->is_array() || liste->empty())
            continue;
        auto const& datei = liste->front();
        if (!datei.is_object()) {
            // A first list element that is no object still counts as an output, with an empty
            // name. It replaces an earlier find and ends the wait.
            gefunden = Ausgabe { .filename = "", .subfolder = "", .type = "output" };
            continue;
        }
        // There is no break after a find, so a later node replaces an earlier one. With files
        // under both "10" and "9" the loop visits "10" first and the file of "9" is answered.
        gefunden = Ausgabe {
            .filename = text_oder(datei, "filename", ""),
            .subfolder = text_oder(datei, "subfolder", ""),
            .type = text_oder(datei, "type", "output"),
        };
    }
    return gefunden;
}

// The constructor is private, so a failure to create the HTTP client is reported here and no
// half-built object exists.
Result<StudioAnfrage> StudioAnfrage::oeffnen(std::chrono::milliseconds zeitlimit)
{
    auto client = TRY(http::Client::create());
    return StudioAnfrage(std::move(client), zeitlimit);
}

Result<std::string> StudioAnfrage::einreichen(json const& graph, std::string const& client_id)
{
    // The key "prompt" carries the whole workflow graph, not the user's description; that text
    // sits inside one of the graph's nodes.
    json const koerper = { { "client_id", client_id }, { "prompt", graph } };
    auto anfrage = http::json_post(basis_ + "/prompt", koerper.dump());
    anfrage.total_timeout = zeitlimit_;
    // The status is not looked at: a rejected graph answers with a JSON error object that is reported whole.
    auto antwort = TRY(client_.fetch(anfrage));
    auto wert = parse_json(antwort.body);
    if (!wert)
        return fail(format_text(texte::antwort_unlesbar, { wert.error() }));
    // A reply that is JSON but has no textual "prompt_id" falls through to the failure below,
    // which quotes it in full.
    if (wert->is_object()) {
        auto id = wert->find("prompt_id");
        if (id != wert->end() && id->is_string())
            return id->get<std::string>();
    }
    return fail(format_text(texte::unerwartete_antwort, { wert->dump() }));
}

Result<Ausgabe> StudioAnfrage::warten(std::string const& job_id, Warten const& warten)
{
    // Read once per wait, so settings changed meanwhile do not alter the rhythm of a wait already
    // running.
    auto const pause = generierungs_einstellungen().abfrage_pause;
    http::Request const anfrage { .url = basis_ + "/history/" + job_id, .total_timeout = zeitlimit_ };
    // The limit counts polls, not time. With 600 polls and a pause of 1000 ms the pauses alone
    // take 10 minutes, and slow requests come on top. The pause also precedes the first poll; with
    // 0 polls the time-out text is answered at once.
    for (int abfrage = 0; abfrage < warten.abfragen; ++abfrage) {
        std::this_thread::sleep_for(pause);
        auto antwort = client_.fetch(anfrage);
        if (!antwort)
            continue;
        auto wert = parse_json(antwort->body);
        if (!wert || !wert->is_object())
            continue;
        // The history reply is an object keyed by job id. Without that key there is no entry to
        // judge yet, so the poll is spent and the next one follows.
        auto eintrag = wert->find(job_id);
        if (eintrag == wert->end())
            continue;
        // Tested before the outputs, so that a job which failed after some node had already
        // produced a file is reported as failed.
        if (ist_fehler(*eintrag))
            return fail(warten.fehler(*eintrag));
        // An entry without a matching output does not end the wait, so a job that finished without
        // one runs into the time-out text.
        if (auto ausgabe = ausgabe_finden(*eintrag, warten.ausgabe_schluessel))
            return *ausgabe;
    }
    return fail(warten.zeitueberschreitung);
}

Result<std::string> StudioAnfrage::holen(Ausgabe const& ausgabe)
{
    // The three texts come from the backend's history and may hold characters with a meaning in a
    // query. Unencoded, "a&b.png" would end the file name at "a"; encoded it travels as
    // "a%26b.png".
    http::Request const anfrage {
        .url = basis_ + "/view?filename=" + formular_kodiert(ausgabe.filename) + "&subfolder="
            + formular_kodiert(ausgabe.subfolder) + "&type=" + formular_kodiert(ausgabe.type),
        .total_timeout = zeitlimit_,
    };
    auto antwort = TRY(client_.fetch(anfrage));
    // NB: an error page is never stored as the picture or sound and reported as success.
    if (antwort.status != 200)
        return fail(format_text(texte::datei_nicht_geliefert, { http::status_text(antwort.status) }));
    // `antwort` is deliberately not const: the file's bytes are moved out of it instead of copied.
    return std::move(antwort.body);
}

// Covers and finished results both go through here, so a change to how files are replaced affects
// both.
Result<void> datei_ersetzen(fs::path const& datei, std::string_view bytes)
{
    return write_file_atomically(datei, bytes);
}

Result<std::string> ergebnis_speichern(App& app, fs::path const& ordner, std::string const& name, std::string_view bytes)
{
    auto const ziel = TRY(profil::datenordner(app)) / ordner;
    std::error_code fehler;
    fs::create_directories(ziel, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    auto const datei = ziel / name;
    // Only the write is wrapped for the full-disk text. When creating the folder fails above, even
    // for lack of space, the system's error text is answered.
    TRY(bei_vollem_speicher(datei_ersetzen(datei, bytes), quonda_ai_lib::texte::speicher_voll::ergebnis));
    return path_text_lossy(datei);
}

} // namespace quonda_ai_lib::generation
