// The profile registry "profile.json": the record, its lenient reader and its whole-file writer.
//
// The registry has no copy in memory: every user reads the file afresh with `laden`, which never fails, and
// the commands that change it write it back whole with `speichern`.
//
// Invariants of every registry that `laden` hands out:
//   1. Every id is `id_gueltig`: an entry with any other id is skipped with a log line, since ids become
//      folder names ("profile/{id}") and a hand-edited file must not lead a path out of the folder.
//   2. `liste` holds an entry whose id is "haupt" (inserted in front when the file lacks it).
//   3. `aktiv` is the id of an entry of `liste` ("haupt" otherwise).
// Nothing else is repaired: duplicate ids and empty names stay as they are.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::profil {

struct Profil {
    std::string id;
    std::string name;

    bool operator==(Profil const&) const = default;
};

struct Verzeichnis {
    std::string aktiv;
    std::vector<Profil> liste;

    // The registry of a new installation: the main profile alone, active.
    static Verzeichnis standard();

    bool operator==(Verzeichnis const&) const = default;
};

// The record as the page gets it: {"aktiv": ..., "liste": [{"id": ..., "name": ...}, ...]} in field order.
void to_json(ordered_json& out, Verzeichnis const& verzeichnis);

// "haupt", or "p" followed by at most 20 ASCII digits (the form `profil_neu` gives ids: "p" and the
// milliseconds since 1970). Only such an id is ever joined into a path.
bool id_gueltig(std::string_view id);

// The configuration folder / "profile.json"; none when the configuration folder is unknown. Creates nothing.
std::optional<std::filesystem::path> verzeichnis_datei(App const& app);

// Reads the registry; whatever goes wrong yields the default registry. Never writes.
Verzeichnis laden(App const& app);

// Replaces "profile.json" whole with the registry; on failure the previous file stays as it was. A full disk
// answers "Der Speicherplatz ist voll: die Änderung an den Profilen wurde nicht gespeichert."
Result<void> speichern(App const& app, Verzeichnis const& verzeichnis);

} // namespace quonda_ai_lib::profil
