// The folder map: a bounded walk that turns a folder into a tree of islands, one per folder, with counts by
// kind, sizes, samples, previews and its biggest subfolders as children.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quonda_ai_lib::ordner {

struct Probe {
    std::string name;
    std::uint64_t bytes = 0;
};

struct Datei {
    std::string name;
    std::string pfad;
    std::string art;
    std::uint64_t bytes = 0;
    std::uint64_t geaendert = 0;
};

struct OrdnerInsel {
    std::string name;
    std::string pfad;
    std::uint64_t dateien = 0;
    std::uint64_t ordner = 0;
    std::uint64_t bytes = 0;
    std::map<std::string, std::uint64_t> typen;
    std::uint64_t neueste = 0;
    std::vector<Probe> proben;
    std::map<std::string, std::uint64_t> direkt;
    std::vector<std::string> bilder;
    std::vector<std::string> videos;
    std::vector<Datei> liste;
    std::vector<OrdnerInsel> kinder;
    std::uint64_t weitere = 0;
};

struct OrdnerBaum {
    OrdnerInsel wurzel;
    bool unvollstaendig = false;
    std::uint64_t inseln = 0;
    std::uint64_t millis = 0;
};

void to_json(ordered_json& out, Probe const& probe);
void to_json(ordered_json& out, Datei const& datei);
void to_json(ordered_json& out, OrdnerInsel const& insel);
void to_json(ordered_json& out, OrdnerBaum const& baum);

// The bounds of one walk; tests shrink them to reach them with small trees.
struct Grenzen {
    // The walk stops once strictly more than this has passed since it began.
    std::chrono::nanoseconds zeit = std::chrono::seconds(4);
    // The walk stops once this many files have been counted.
    std::uint64_t dateien = 200'000;
    std::uint64_t inseln_je_ordner = 12;
    std::uint64_t inseln_gesamt = 400;
    // Folders at this level and deeper keep no islands; the chosen folder is level 0.
    std::uint64_t letzte_insel_ebene = 3;
    // Folders up to this level fill `bilder`, `videos` and `liste`.
    std::uint64_t letzte_vorschau_ebene = 1;
};

// What the whole walk shares, from the first folder to the last.
struct ScanZustand {
    Grenzen grenzen;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::uint64_t dateien = 0;
    std::uint64_t inseln = 0;
    bool stopp = false;

    // Sets the stop flag when a bound is reached; true while the walk may go on.
    bool weiter();
};

// Scans the folder `pfad` (bytes as the system names it) at `ebene` and everything below it. Never fails:
// what cannot be read is left out, a folder that cannot be listed is an island with zero counts. Each
// folder's `kinder` are its biggest subfolders, biggest first, before the overall allowance is applied.
OrdnerInsel lies(std::string const& pfad, std::uint64_t ebene, ScanZustand& zustand);

// The whole walk from `pfad` with fresh scan state; `pfad` is not checked. The overall island allowance is
// handed out level by level, so upper levels are never starved by deeper ones; islands come in name order.
OrdnerBaum kartieren(std::string const& pfad, Grenzen grenzen = {});

// The command: checks that `pfad` is a folder (not a link to one), lets the pages load files below it for
// the rest of the run, then maps it.
Result<OrdnerBaum> ordner_inseln(std::string const& pfad, App& app);

} // namespace quonda_ai_lib::ordner
