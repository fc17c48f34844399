// The migration list: versions and descriptions here, each script in sql/<version>_<name>.sql, embedded at
// build time.
#include "migrationen.hpp"

#include "core/result.hpp"
#include "embedded/schema_sql.hpp"

#include <cstdio>

namespace quonda_ai_lib::schema {

namespace {

// Builds the migration list by joining a fixed table of versions and descriptions with the SQL
// scripts embedded in the program. `migrationen` walks the table in order and has `skript` find
// each version's script by the number at the start of its file name. The MUST checks hold the two
// sides together: as many scripts as rows, versions counting up from 1, and exactly one script for
// each version. A new migration therefore needs its table row and its file together.
struct Eintrag {
    std::int64_t version;
    std::string_view description;
};

// The descriptions are stored with every applied version; they are the system's own texts.
constexpr Eintrag eintraege[] = {
    { 1, "conversations und messages anlegen" },
    { 2, "orbit_nodes anlegen und Standard-Orbit einfuegen" },
    { 3, "conversation_id an orbit_nodes" },
    { 4, "Vollbild-Welt ans Ring-Ende" },
    { 5, "cover_path an orbit_nodes" },
    { 6, "area_images-Galerie anlegen" },
    { 7, "favorite an orbit_nodes" },
    { 8, "Kontext-Hilfe als Ast mit Aktions-Punkten" },
    { 9, "app_settings anlegen" },
    { 10, "Einstellungen als Ast mit Studio und Neustart" },
    { 11, "Onboarding-Punkt unter Einstellungen" },
    { 12, "speaker an messages (welche Figur sprach)" },
    { 13, "Whiteboard-Notizen je Bereich" },
    { 14, "Whiteboard-Bilder je Bereich" },
    { 15, "Whiteboard-Freihandstriche je Bereich" },
    { 16, "Herkunft an area_images (generiert/importiert/screenshot)" },
    { 17, "Einstellungen-Punkt Transparenz & Recht" },
    { 18, "Optionales Tag je Bereich" },
    { 19, "Einstellungen-Punkt Onboarding wird Über dich" },
    { 20, "Eigener Foto-Pool als Bild-Quelle" },
    { 21, "Einstellungen-Punkt Navigation aufräumen" },
    { 22, "Einstellungen-Punkt Nach Updates schauen" },
    { 23, "Startinsel wird Beispiel-Bereich, Onboarding-Inseln bekommen Meine Themen" },
    { 24, "Erklärende Begrüßungen in den Beispiel-Bereichen" },
    { 25, "Vorhandene Onboarding-Inseln nach Meine Themen umziehen" },
    { 26, "Studio-Ecke entfernen, Tutorial-Texte in die echten Gespraeche" },
    { 27, "Chronik: Ereignisse je Bereich" },
    { 28, "Galaxis: Blicke werden Monde von Was sehe ich" },
    { 29, "Whiteboard: Infinite Canvas — Gruppen und Verbindungen" },
    { 30, "Inhalt, Beziehung und Darstellung getrennt (objects/relations/placements)" },
    { 31, "Zeichnungen sind Objekte wie Notizen und Bilder" },
    { 32, "Bilder merken sich ihr Ausgangsfoto" },
    { 33, "Einstellungspunkte heißen wie im Einstellungsfenster" },
    { 34, "Inseln bekommt sein Standardbild auch offiziell" },
    { 35, "Vollbild-Welt verlässt den Orbit" },
    { 36, "Im Chat erzeugter Ton bleibt beim Insel-Wechsel erhalten" },
    { 37, "Im Chat erzeugtes Video bleibt beim Insel-Wechsel erhalten" },
    { 38, "Nochmal von vorn wird Profile" },
    { 39, "Einstellungen: Handy-Sync" },
    { 40, "Bildbeschreibung fürs Suchen in der Galerie" },
    { 41, "Spielwiese als eigene Insel mit Verlauf" },
    { 42, "Eigene 3D-Objekte auf den Inseln der Inselkarte" },
    { 43, "Einstellungen in sechs festen Gruppen" },
    { 44, "Bilder in Nachrichten bleiben erhalten" },
};

std::string_view skript(std::int64_t version)
{
    // Large enough for any version: at most 20 characters for a 64-bit number with its sign, then
    // the underscore and the closing NUL.
    char prefix[24];
    // Version 7 gives "0007_". The underscore ends the number, so "0001_" doesn't match a name
    // starting with "00011_". The cast is there because %lld expects long long, which std::int64_t
    // need not be.
    std::snprintf(prefix, sizeof prefix, "%04lld_", static_cast<long long>(version));
    std::string_view found;
    // Runs to the end instead of stopping at the first match, so that a second file with the same
    // version is noticed.
    for (EmbeddedFile const& file : schema_sql()) {
        if (file.name.starts_with(prefix) && file.name.ends_with(".sql")) {
            // A null pointer means nothing found so far. Testing the pointer and not the length
            // lets an empty script count as found.
            MUST(found.data() == nullptr);
            found = file.bytes;
        }
    }
    MUST(found.data() != nullptr);
    return found;
}

} // namespace

std::vector<Migration> migrationen()
{
    // Every embedded script belongs to exactly one version of the list.
    MUST(schema_sql().size() == std::size(eintraege));
    std::vector<Migration> list;
    list.reserve(std::size(eintraege));
    for (Eintrag const& eintrag : eintraege) {
        // The list's size before the push is the row's index, so the first row must be version 1.
        // If row 5 were left out, version 6 would meet 4 + 1 = 5 and stop here.
        MUST(eintrag.version == std::int64_t(list.size()) + 1);
        list.push_back(Migration {
            .version = eintrag.version,
            .description = eintrag.description,
            .sql = skript(eintrag.version),
            .kind = MigrationKind::Up,
        });
    }
    return list;
}

} // namespace quonda_ai_lib::schema
