// The download core under every HTTP download of the application (model files, the backend's and the
// extension's archives, uv, voices, the speech model, Ollama): one GET on libcurl whose body goes piece by
// piece to the caller, with the head of the final answer, an optional Range start, time limits on every
// phase, and a whole-file download that puts its file in place only once it is complete and checked.
//
// Invariants:
//   1. Only http and https are spoken. A download that starts on https stays on https across its redirects;
//      redirects are followed, at most 10.
//   2. Every phase is limited: connecting (`Grenzen::verbindung`), the wait from the start of the request
//      until the head of the final answer is complete (`Grenzen::kopf`, across redirects), and each wait for
//      the next piece of the body (`Grenzen::stillstand`, afresh for every piece). A slow but steady body
//      never runs into a limit.
//   3. `Handler::kopf` is called exactly once per transfer that got a final answer, before its first piece;
//      for an answer without a body it is called when the transfer ends.
//   4. A handler's error ends the transfer at once, and that error is the outcome's text.
//   5. `datei_laden` writes beside its target and renames into place only a complete body of a 2xx answer
//      whose SHA-256, when one is expected, matches; on any failure the target is untouched and nothing of
//      the attempt is left behind.
#pragma once

#include "result.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::download {

struct Grenzen {
    std::chrono::milliseconds verbindung { 30000 };
    std::chrono::milliseconds kopf { 60000 };
    std::chrono::milliseconds stillstand { 60000 };
};

// Process-wide; tests shorten the limits and trust the certificate of their own https server.
struct DownloadEinstellungen {
    Grenzen grenzen = {};
    // A file of certificate roots to trust instead of the system's; empty: the system's.
    std::filesystem::path zertifikate = {};
};

DownloadEinstellungen download_einstellungen();
void download_einstellungen_setzen(DownloadEinstellungen einstellungen);

struct Kopf {
    long status = 0;
    std::optional<std::uint64_t> laenge = {}; // "Content-Length"
    std::optional<std::uint64_t> anfang = {}; // the first byte that "Content-Range" names
    std::optional<std::uint64_t> gesamt = {}; // the total after the "/" of "Content-Range"
};

struct Anfrage {
    std::string url;
    std::optional<std::uint64_t> ab = {}; // sends "Range: bytes={ab}-"
};

struct Handler {
    std::function<Result<void>(Kopf const& kopf)> kopf = {};
    std::function<Result<void>(std::string_view stueck)> stueck = {};
};

enum class Zeitlimit { Keines, Kopf, Stillstand };

struct Ende {
    Kopf kopf = {};                         // status 0 when no final answer arrived
    std::optional<std::string> fehler = {}; // the client's message, a handler's error, or the limit that ran out
    Zeitlimit zeitlimit = Zeitlimit::Keines; // which limit ended the transfer (the connect limit counts as the
                                             // client's failure)
};

Ende holen(Anfrage const& anfrage, Handler const& handler);

// Why a whole-file download failed; `text` is the client's message, the status ("404 Not Found") or the
// input/output error's text, which for a full disk is "Der Speicherplatz ist voll: der Download wurde nicht
// gespeichert."
struct Fehlschlag {
    enum class Art { Transfer, Status, Pruefsumme, Datei };
    Art art;
    std::string text;
};

// The whole body of a 2xx answer into `ziel` (replacing it), with `sha256` (64 lower-case hex digits) checked
// first when given. Nothing is returned on success.
std::optional<Fehlschlag> datei_laden(std::string const& url, std::filesystem::path const& ziel,
    std::optional<std::string> const& sha256 = std::nullopt);

// The SHA-256 of a file on disk, read piece by piece, as 64 lower-case hex digits.
Result<std::string> datei_sha256(std::filesystem::path const& pfad);

} // namespace quonda_ai_lib::download
