// Backups before a migration and their pruning.
#include "sicherung.hpp"

#include "core/error_text.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "vault/tresor/laden_texte.hpp"
#include "vault/tresor/nach_absturz.hpp"
#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/umschalten_texte.hpp"
#include "vault/tresor/umschreiben.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quonda_ai_lib::tresor {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view sicherung_endung = ".sicherung";
// The copies a backup is rewritten into beside itself before they take its name.
constexpr std::string_view tresor_anhang = ".tresor-neu";
constexpr std::string_view klartext_anhang = ".klartext-neu";
// SQLite's text for a file that does not open with the key it was given.
constexpr std::string_view kein_datenbank_text = "file is not a database";

void anfuegen(std::string& texte, std::string const& text)
{
    if (!texte.empty())
        texte += ' ';
    texte += text;
}

std::optional<std::string> dateiname(fs::path const& pfad)
{
    std::string name = pfad.filename().string();
    if (name.empty() || utf8_lossy(name) != name)
        return std::nullopt;
    return name;
}

// A decimal integer with an optional sign that fits in 64 bits, and nothing else.
std::optional<std::int64_t> ganzzahl(std::string_view text)
{
    bool const negativ = text.starts_with('-');
    if (negativ || text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::string ziffern = negativ ? "-" : "";
    ziffern += text;
    std::int64_t wert = 0;
    auto [ende, fehler] = std::from_chars(ziffern.data(), ziffern.data() + ziffern.size(), wert, 10);
    if (fehler != std::errc {} || ende != ziffern.data() + ziffern.size())
        return std::nullopt;
    return wert;
}

void nebendateien_entfernen(fs::path const& pfad)
{
    std::error_code ignoriert;
    for (char const* anhang : { "-wal", "-shm", "-journal" })
        fs::remove(pfad.string() + anhang, ignoriert);
}

// Writes the backup at `sicherung`, open in `quelle`, anew beside it (its name and `anhang`), encrypted under
// `schluessel` or plain without, and renames the copy over it; `quelle` is closed. A copy that fails is deleted.
Result<void> sicherung_ersetzen(Pool quelle, fs::path const& sicherung, std::optional<Schluessel> const& schluessel,
    std::string_view anhang)
{
    fs::path neu = sicherung;
    neu += anhang;
    auto schreiben = [&]() -> Result<void> {
        auto kopie = umschreiben(quelle, neu, schluessel);
        quelle.schliessen();
        TRY(std::move(kopie));
        TRY(datei_sichern(neu));
        std::error_code fehler;
        fs::rename(neu, sicherung, fehler);
        if (fehler)
            return fail(io_fehler_text(fehler));
        // NB: side files by the backup's name belong to the file before; the copy has never been opened there.
        nebendateien_entfernen(sicherung);
        ordner_sichern(sicherung);
        return {};
    };
    auto geschrieben = schreiben();
    if (!geschrieben)
        datei_mit_nebendateien_entfernen(neu);
    return geschrieben;
}

} // namespace

Result<void> sichern_vor_update(Pool const& pool, fs::path const& pfad, std::optional<Schluessel> const& schluessel,
    std::int64_t hoechste)
{
    auto const name = dateiname(pfad);
    if (!name)
        return fail(texte::ungueltiger_dateiname);
    fs::path const ziel = pfad.parent_path() / format_text(texte::sicherung_name, { *name, std::to_string(hoechste) });
    if (auto kopie = umschreiben(pool, ziel, schluessel); !kopie)
        return fail(format_text(texte::sicherung_fehlgeschlagen, { kopie.error() }));
    alte_sicherungen_entfernen(pfad, hoechste);
    return {};
}

std::vector<std::pair<std::int64_t, fs::path>> sicherungen(fs::path const& pfad)
{
    std::vector<std::pair<std::int64_t, fs::path>> gefunden;
    auto const name = dateiname(pfad);
    if (!name)
        return gefunden;
    std::string const praefix = *name + ".vor-";

    std::error_code fehler;
    fs::directory_iterator eintraege(pfad.parent_path(), fehler);
    if (fehler)
        return gefunden;
    for (; eintraege != fs::directory_iterator(); eintraege.increment(fehler)) {
        if (fehler)
            break;
        std::string const eintrag = eintraege->path().filename().string();
        if (utf8_lossy(eintrag) != eintrag || eintrag.size() < praefix.size() + sicherung_endung.size()
            || !eintrag.starts_with(praefix) || !eintrag.ends_with(sicherung_endung))
            continue;
        std::string_view const mitte = std::string_view(eintrag).substr(praefix.size(),
            eintrag.size() - praefix.size() - sicherung_endung.size());
        if (auto const nummer = ganzzahl(mitte))
            gefunden.emplace_back(*nummer, eintraege->path());
    }
    return gefunden;
}

void alte_sicherungen_entfernen(fs::path const& pfad, std::int64_t hoechste)
{
    auto kandidaten = sicherungen(pfad);
    std::erase_if(kandidaten, [&](auto const& sicherung) { return sicherung.first == hoechste; });
    std::ranges::stable_sort(kandidaten, std::greater {}, &std::pair<std::int64_t, fs::path>::first);
    for (std::size_t i = 1; i < kandidaten.size(); ++i)
        datei_mit_nebendateien_entfernen(kandidaten[i].second);
}

Result<void> sicherungen_verschluesseln(fs::path const& pfad, Schluessel const& schluessel)
{
    std::string fehler;
    for (auto const& [nummer, sicherung] : sicherungen(pfad)) {
        // NB: the plain copy of a backup that a switch-off was cut in the middle of writing.
        datei_mit_nebendateien_entfernen(fs::path(sicherung.string() + std::string(klartext_anhang)));
        if (datei_kopf(sicherung) != Kopf::klartext)
            continue;
        auto verschluesselt = [&]() -> Result<void> {
            Pool quelle = TRY(oeffnen(sicherung, std::nullopt, 1));
            return sicherung_ersetzen(std::move(quelle), sicherung, schluessel, tresor_anhang);
        }();
        if (verschluesselt)
            continue;
        datei_mit_nebendateien_entfernen(sicherung);
        std::error_code ignoriert;
        // NB: a status that cannot be read counts as a backup still there.
        bool const bleibt = fs::symlink_status(sicherung, ignoriert).type() != fs::file_type::not_found;
        anfuegen(fehler,
            format_text(bleibt ? texte::sicherung_unverschluesselt : texte::sicherung_geloescht,
                { path_text_lossy(sicherung.filename()), verschluesselt.error() }));
    }
    if (fehler.empty())
        return {};
    return fail(std::move(fehler));
}

bool verschluesselte_sicherungen(fs::path const& pfad)
{
    return std::ranges::any_of(
        sicherungen(pfad), [](auto const& sicherung) { return datei_kopf(sicherung.second) == Kopf::verschluesselt; });
}

Result<void> sicherungen_entschluesseln(fs::path const& pfad, Schluessel const& schluessel)
{
    std::string fehler;
    for (auto const& [nummer, sicherung] : sicherungen(pfad)) {
        if (datei_kopf(sicherung) != Kopf::verschluesselt)
            continue;
        auto quelle = oeffnen(sicherung, schluessel, 1);
        // NB: a file this key does not open was unreadable before the switch too; it is not ours to keep.
        if (!quelle && quelle.error() == kein_datenbank_text)
            continue;
        std::string grund;
        if (!quelle)
            grund = std::move(quelle).error();
        else if (auto entschluesselt = sicherung_ersetzen(std::move(*quelle), sicherung, std::nullopt, klartext_anhang);
                 !entschluesselt)
            grund = std::move(entschluesselt).error();
        else
            continue;
        anfuegen(fehler,
            format_text(texte::sicherung_verschluesselt_geblieben, { path_text_lossy(sicherung.filename()), grund }));
    }
    if (fehler.empty())
        return {};
    return fail(std::move(fehler));
}

} // namespace quonda_ai_lib::tresor
