// The request pipeline that every generation command drives the Studio backend through: from the checks
// before anything is sent, through the submitted workflow graph and the wait on the job's history, to the
// finished file stored under the active profile's data folder.
//
// Steps of one command, in order, and the function for each (the first failure answers the command):
//   node id that names a file    knoten_id_pruefen        before anything else; nothing is sent or written
//   status check                 studio_bereit            the not-running text; nothing is unloaded
//   unload the chat models       ollama_entladen          its outcome is ignored
//   model check                  the command's own
//   seed and client id           zeit_seed, client_id
//   graph                        the command's own (a workflow graph, see below)
//   client                       StudioAnfrage::oeffnen   one per command call, its time-out per request
//   submit                       StudioAnfrage::einreichen   POST "/prompt"; answers the job id
//   wait (image and sound)       StudioAnfrage::warten    GET "/history/{id}" once per pause, at most n times
//   fetch                        StudioAnfrage::holen     GET "/view"; only a 200 answer is the file
//   save                         ergebnis_speichern       below the profile's data folder; answers the path
// Video commands stop after the submission and wait in a way of their own.
//
// A workflow graph is a JSON object (keys sorted) of node id texts to {"class_type", "inputs"}; an input is a
// literal or a link, the array [source node id, output index].
//
// Invariants:
//   1. Nothing is sent to the backend before the status check passed, and nothing is written before the node
//      id passed its check.
//   2. A job the backend accepted is never cancelled or deleted, whatever happens after the submission.
//   3. A poll that fails (transport, time-out, no JSON) only counts; it never ends the wait.
//   4. A file is stored only from a "/view" answer with status 200; it replaces an older file of the same name
//      as a whole (written beside it, then renamed).
#pragma once

#include "studio/backend.hpp"

#include "core/app.hpp"
#include "core/http_client.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::generation {

// The pipeline's pacing and limits; one process-wide value that tests shorten.
struct GenerierungsEinstellungen {
    // The pause before each history poll.
    std::chrono::milliseconds abfrage_pause { 1000 };
    // Image commands: the time-out of each request and the greatest number of polls.
    std::chrono::milliseconds bild_zeitlimit { 120000 };
    int bild_abfragen = 300;
    // Sound commands: the same.
    std::chrono::milliseconds ton_zeitlimit { 180000 };
    int ton_abfragen = 600;
    // After a broken pipe: how long to wait between ending the old backend and starting it again.
    std::chrono::milliseconds neustart_pause { 2000 };
};

GenerierungsEinstellungen generierungs_einstellungen();
void generierungs_einstellungen_setzen(GenerierungsEinstellungen einstellungen);

// A node id that names a folder or file must be one plain name: not empty, not "." or "..", and without
// "/", "\" or NUL.
Result<void> knoten_id_pruefen(std::string_view knoten_id);

// `studio_status`, failing with the not-running text when the backend does not answer on its port.
Result<studio::StudioStatus> studio_bereit(App& app);

// Milliseconds since 1970 modulo 1000000007: below 1000000007, 0 when the clock stands before 1970.
std::uint64_t zeit_seed();

// "quonda-{seed}"
std::string client_id(std::uint64_t seed);

// "http://{host}:{port}" of the backend as the Studio runtime's settings name it.
std::string studio_basis_url();

// A file the backend made, as its history names it.
struct Ausgabe {
    std::string filename;
    std::string subfolder;
    std::string type;

    bool operator==(Ausgabe const&) const = default;
};

// The output reference of a history entry: of the output nodes, in ascending byte order of their ids, the
// last one whose list under `schluessel` is a non-empty array supplies the first file of that list. None
// while the entry has no such output.
std::optional<Ausgabe> ausgabe_finden(json const& eintrag, std::string_view schluessel);

// How a command waits for its job.
struct Warten {
    int abfragen;
    std::string_view ausgabe_schluessel; // "images" or "audio"
    std::string zeitueberschreitung;     // the answer when no poll found an output
    // The answer for a history entry whose "status_str" is "error".
    std::function<std::string(json const& eintrag)> fehler;
};

// One command call's conversation with the backend, over one HTTP client whose time-out holds for each whole
// request.
class StudioAnfrage {
public:
    static Result<StudioAnfrage> oeffnen(std::chrono::milliseconds zeitlimit);

    // POST "/prompt" {"client_id", "prompt"}; the job id, or "Unerwartete Studio-Antwort: {}" with the reply.
    Result<std::string> einreichen(json const& graph, std::string const& client_id);

    // Polls the job's history until it lists an output, reports an error or the polls run out.
    Result<Ausgabe> warten(std::string const& job_id, Warten const& warten);

    // GET "/view" with the reference's three texts; the file's bytes.
    Result<std::string> holen(Ausgabe const& ausgabe);

private:
    StudioAnfrage(http::Client client, std::chrono::milliseconds zeitlimit)
        : client_(std::move(client))
        , zeitlimit_(zeitlimit)
        , basis_(studio_basis_url())
    {
    }

    http::Client client_;
    std::chrono::milliseconds zeitlimit_;
    std::string basis_;
};

// Writes `bytes` to `datei` whole, replacing a file of that name: a new file beside it, renamed into place.
// Fails with the system's error text.
Result<void> datei_ersetzen(std::filesystem::path const& datei, std::string_view bytes);

// Stores `bytes` as `name` in `ordner` (relative to the profile's data folder, created with its parents) and
// answers the file's path as text. A full disk answers "Der Speicherplatz ist voll: das Ergebnis wurde nicht
// gespeichert.", and a file of that name stays as it was.
Result<std::string> ergebnis_speichern(
    App& app, std::filesystem::path const& ordner, std::string const& name, std::string_view bytes);

} // namespace quonda_ai_lib::generation
