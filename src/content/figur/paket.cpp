// Export and import of the character package.
#include "paket.hpp"

#include "core/base64.hpp"
#include "core/unix_time.hpp"
#include "core/utf8.hpp"
#include "figur.hpp"
#include "texte.hpp"

#include <span>
#include <string_view>

namespace quonda_ai_lib::figur {

namespace {

// Packs a character's pose pictures and description into one JSON text and unpacks such a text
// into a new character. Export gathers everything in memory and writes last, so an incomplete
// character or a failed conversion leaves the target untouched. Import checks the package's
// structure before it creates the folder, then takes over the usable pictures one by one.
std::span<std::uint8_t const> bytes_of(std::string_view text)
{
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

} // namespace

Result<void> figur_exportieren(std::string const& id, json const& beschreibung, std::string const& ziel, App& app)
{
    auto const pfad = TRY(ordner(app, id));

    // `json` keeps its keys sorted, so every object of the package is written in byte order of its keys.
    json bilder = json::object();
    for (auto pose : posen) {
        // A pose whose file cannot be read is left out without an error; only the base picture is
        // required, below.
        auto bytes = datei_lesen(pfad / (std::string(pose) + ".png"));
        if (bytes)
            bilder[std::string(pose)] = base64_encode(*bytes);
    }
    if (!bilder.contains(basis_pose))
        return fail(texte::noch_kein_bild);

    json paket = json::object();
    paket["bilder"] = std::move(bilder);
    paket["figur"] = beschreibung;
    paket["format"] = texte::paket_format;
    std::string text;
    // `dump` throws on strings that are not valid UTF-8, which the description may contain; the
    // exception becomes an ordinary failure.
    try {
        text = paket.dump();
    } catch (json::exception const& fehler) {
        return fail(fehler.what());
    }
    return datei_schreiben(ziel, bytes_of(text));
}

Result<json> figur_importieren(std::string const& quelle, App& app)
{
    auto const inhalt = TRY(datei_lesen(quelle));
    auto paket = parse_json(std::string_view(reinterpret_cast<char const*>(inhalt.data()), inhalt.size()));
    if (!paket)
        return fail(texte::keine_figur_datei);
    if (!paket->is_object())
        return fail(texte::neuere_fassung);
    auto const format = paket->find("format");
    // The type test must come before `get_ref`, which throws when the value is not a string.
    if (format == paket->end() || !format->is_string() || format->get_ref<std::string const&>() != texte::paket_format)
        return fail(texte::neuere_fassung);
    auto const bilder = paket->find("bilder");
    if (bilder == paket->end() || !bilder->is_object())
        return fail(texte::keine_bilder);
    if (!bilder->contains(basis_pose))
        return fail(texte::kein_stehendes_bild);

    // The milliseconds are digits only, so the id meets the rule in `gueltige_id`: "eigen-" and 13
    // digits make 19 bytes.
    auto const id = "eigen-" + std::to_string(unix_millis());
    auto const pfad = TRY(ordner(app, id));
    TRY(ordner_anlegen(pfad));

    json geschrieben = json::array();
    for (auto const& [pose, wert] : bilder->items()) {
        // The key becomes a file name, so only names from the pose table get through.
        if (!bekannte_pose(pose) || !wert.is_string())
            continue;
        auto bytes = base64_decode(wert.get_ref<std::string const&>());
        if (!bytes || !ist_png(*bytes))
            continue;
        TRY(datei_schreiben(pfad / (pose + ".png"), *bytes));
        geschrieben.push_back(pose);
    }

    auto const figur = paket->find("figur");
    json antwort = figur != paket->end() && figur->is_object() ? *figur : json::object();
    // Set after copying the description, so an "id" from the package is replaced by the new one.
    antwort["id"] = id;
    antwort["posen"] = std::move(geschrieben);
    antwort["ordner"] = path_text_lossy(pfad);
    return antwort;
}

} // namespace quonda_ai_lib::figur
