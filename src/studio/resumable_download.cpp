// The resumable download: part file, Range resume, progress, size check and the final rename.
#include "resumable_download.hpp"

#include "datei_schreiber.hpp"
#include "modell_texte.hpp"

#include "core/atomic_write.hpp"
#include "core/download.hpp"
#include "core/error_text.hpp"
#include "core/http_client.hpp"
#include "core/progress.hpp"
#include "core/speicher_voll.hpp"
#include "core/text_format.hpp"

#include <cstdint>
#include <optional>

namespace quonda_ai_lib::studio {

namespace fs = std::filesystem;

namespace {

bool schlichter_dateiname(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

std::uint64_t groesse_oder_null(fs::path const& pfad)
{
    std::error_code fehler;
    auto const groesse = fs::file_size(pfad, fehler);
    return fehler ? 0 : groesse;
}

// One request of a download: the part file it writes and the progress it reports.
struct Abruf {
    App& app;
    std::string_view event;
    std::string const& label;
    fs::path const& teil;
    std::uint64_t vorhanden = 0;

    std::optional<DateiSchreiber> datei = {};
    std::uint64_t erwartet = 0; // 0: unknown
    std::uint64_t empfangen = 0;
    std::int64_t zuletzt_gemeldet = -1;
    bool falscher_bereich = false; // a 206 that starts neither at the part file's end nor at 0
    bool eigener_fehler = false;   // the transfer ended on our own failure (writing the part file)

    Result<void> kopf(download::Kopf const& kopf)
    {
        if (kopf.status < 200 || kopf.status > 299)
            return {};
        if (kopf.status == 206) {
            // NB: only the range the answer names tells where its body belongs; a server may answer a range
            // from 0 or somewhere else entirely.
            if (kopf.anfang != vorhanden && kopf.anfang != 0u) {
                falscher_bereich = true;
                return fail("Content-Range does not start at the requested byte");
            }
            std::uint64_t const anfang = *kopf.anfang;
            erwartet = kopf.gesamt ? *kopf.gesamt : (kopf.laenge ? *kopf.laenge + anfang : 0);
            empfangen = anfang;
            datei = TRY(DateiSchreiber::oeffnen(teil, anfang > 0 ? DateiSchreiber::Art::Anhaengen : DateiSchreiber::Art::Neu));
        } else {
            erwartet = kopf.laenge.value_or(0);
            empfangen = 0;
            datei = TRY(DateiSchreiber::oeffnen(teil, DateiSchreiber::Art::Neu));
        }
        zuletzt_gemeldet = -1;
        return {};
    }

    Result<void> stueck(std::string_view bytes)
    {
        if (!datei)
            return {}; // the body of a refusal
        TRY(datei->schreiben(bytes));
        empfangen += bytes.size();
        if (erwartet == 0)
            return {};
        auto const prozent = static_cast<std::int64_t>(empfangen * 100 / erwartet);
        if (prozent != zuletzt_gemeldet) {
            zuletzt_gemeldet = prozent;
            auto const zahl = std::to_string(prozent);
            emit_on(app, event, "model", format_text(texte::download_lade_prozent, { label, zahl }),
                static_cast<double>(prozent));
        }
        return {};
    }

    std::uint64_t prozent() const { return erwartet == 0 ? 0 : empfangen * 100 / erwartet; }

    Result<void> gemerkt(Result<void> ergebnis)
    {
        if (!ergebnis && !falscher_bereich)
            eigener_fehler = true;
        return ergebnis;
    }
};

// Checks the finished part file against the expected digest; a wrong file is deleted, so that the next call
// starts from zero.
Result<void> pruefen(fs::path const& teil, std::optional<std::string> const& sha256, std::string const& label)
{
    if (!sha256)
        return {};
    auto const summe = TRY(download::datei_sha256(teil));
    if (summe == *sha256)
        return {};
    std::error_code egal;
    fs::remove(teil, egal);
    return fail(format_text(texte::download_falsche_pruefsumme, { label }));
}

// `begonnen` turns true once the first event is sent: from then on a failure is reported too.
Result<void> laden(App& app, std::string_view event, std::string const& url, fs::path const& ordner,
    std::string const& datei, std::string const& label, std::optional<std::string> const& sha256, bool& begonnen)
{
    if (!schlichter_dateiname(datei))
        return fail(texte::ungueltige_modelldatei);

    std::error_code fehler;
    fs::create_directories(ordner, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));

    fs::path const ziel = ordner / datei;
    fs::path const teil = ordner / (datei + ".part");
    auto bereit = [&] {
        emit_on(app, event, "installed", format_text(texte::download_bereit, { label }), 100.0);
    };

    if (fs::exists(fs::symlink_status(ziel, fehler))) {
        bereit();
        return {};
    }

    emit_on(app, event, "model", format_text(texte::download_lade, { label }), 0.0);
    begonnen = true;

    // A second round follows a 416 whose total does not match the part file, or a 206 whose range starts
    // neither at the part file's end nor at 0; it asks for the whole file.
    for (int runde = 0;; ++runde) {
        Abruf abruf { .app = app, .event = event, .label = label, .teil = teil, .vorhanden = groesse_oder_null(teil) };
        auto ende = download::holen({ .url = url, .ab = abruf.vorhanden > 0 ? std::optional(abruf.vorhanden) : std::nullopt },
            { .kopf = [&](download::Kopf const& kopf) { return abruf.gemerkt(abruf.kopf(kopf)); },
                .stueck = [&](std::string_view bytes) { return abruf.gemerkt(abruf.stueck(bytes)); } });

        auto const status = ende.kopf.status;
        if (abruf.falscher_bereich && runde == 0) {
            fs::remove(teil, fehler);
            continue;
        }
        if (abruf.falscher_bereich)
            return fail(format_text(texte::download_fehlgeschlagen, { http::status_text(status) }));
        if (ende.zeitlimit != download::Zeitlimit::Keines)
            return fail(format_text(texte::download_steht_still, { std::to_string(abruf.prozent()) }));
        // NB: the client's own words (curl's) name the cause only in its language; the text says that the
        // connection broke and keeps them after the colon for the interface to put in words.
        if (ende.fehler && abruf.eigener_fehler)
            return fail(std::move(*ende.fehler));
        if (ende.fehler)
            return fail(format_text(texte::download_abgebrochen, { label, *ende.fehler }));

        if (status == 416 && abruf.vorhanden > 0) {
            // NB: a range beyond the end means the part file is whole only if the server names that total.
            if (ende.kopf.gesamt == abruf.vorhanden) {
                TRY(pruefen(teil, sha256, label));
                TRY(umbenennen(teil, ziel));
                bereit();
                return {};
            }
            if (runde == 0) {
                fs::remove(teil, fehler);
                continue;
            }
        }
        if (status < 200 || status > 299 || !abruf.datei)
            return fail(format_text(texte::download_fehlgeschlagen, { http::status_text(status) }));

        TRY(abruf.datei->abschliessen(DateiSchreiber::Flush::Ja));
        if (abruf.erwartet > 0) {
            auto const auf_platte = groesse_oder_null(teil);
            if (auf_platte != abruf.erwartet) {
                fs::remove(teil, fehler);
                return fail(format_text(texte::download_beschaedigt,
                    { label, std::to_string(auf_platte), std::to_string(abruf.erwartet) }));
            }
        }
        TRY(pruefen(teil, sha256, label));
        TRY(umbenennen(teil, ziel));
        bereit();
        return {};
    }
}

} // namespace

Result<void> resumable_download_on(App& app, std::string_view event, std::string const& url,
    fs::path const& ordner, std::string const& datei, std::string const& label, std::optional<std::string> const& sha256)
{
    bool begonnen = false;
    auto ergebnis = bei_vollem_speicher(laden(app, event, url, ordner, datei, label, sha256, begonnen),
        quonda_ai_lib::texte::speicher_voll::download);
    // Every line that showed this download's progress ends with its failure, not only the caller's.
    if (!ergebnis && begonnen)
        emit_on(app, event, "error", ergebnis.error(), std::nullopt);
    return ergebnis;
}

Result<void> resumable_download(App& app, std::string const& url, fs::path const& ordner, std::string const& datei,
    std::string const& label, std::optional<std::string> const& sha256)
{
    return resumable_download_on(app, "studio-progress", url, ordner, datei, label, sha256);
}

} // namespace quonda_ai_lib::studio
