// One GET on libcurl whose body goes piece by piece to the caller, with what large downloads need beyond the
// core client: the head of the final answer (its status, announced length and the total a range answer
// names), an optional Range start, and an optional limit on each wait for the next piece of the body.
//
// Invariants:
//   1. Only http and https are spoken, on the first request and on every redirect (https alone on redirects
//      when asked); redirects are followed, at most 10.
//   2. `kopf` is called exactly once per transfer that got a final answer, before its first piece; for an
//      answer without a body it is called when the transfer ends.
//   3. The stall limit counts from the end of the final answer's head and starts afresh with every piece;
//      connecting and waiting for the head are not limited.
//   4. A handler's error ends the transfer at once, and that error is the outcome's text.
#pragma once

#include "core/result.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::studio {

struct DownloadKopf {
    long status = 0;
    std::optional<std::uint64_t> laenge = {}; // "Content-Length"
    std::optional<std::uint64_t> gesamt = {}; // the total after the "/" of "Content-Range"
};

enum class Weiterleitung { HttpUndHttps, NurHttps };

struct DownloadAnfrage {
    std::string url;
    std::optional<std::uint64_t> ab = {}; // sends "Range: bytes={ab}-"
    std::optional<std::chrono::milliseconds> stillstand_limit = {};
    Weiterleitung weiterleitung = Weiterleitung::HttpUndHttps;
};

struct DownloadHandler {
    std::function<Result<void>(DownloadKopf const& kopf)> kopf;
    std::function<Result<void>(std::string_view stueck)> stueck;
};

struct DownloadEnde {
    DownloadKopf kopf = {};            // status 0 when no answer arrived
    std::optional<std::string> fehler = {}; // the client's message, or the error of a handler
    bool stillstand = false;           // the wait for a piece passed the limit
};

DownloadEnde download_stream(DownloadAnfrage const& anfrage, DownloadHandler const& handler);

// The whole body of a 2xx answer into the file `ziel` (created or truncated). A failed transfer answers the
// client's message, another status "Download fehlgeschlagen (HTTP {status})".
Result<void> datei_laden(std::string const& url, std::filesystem::path const& ziel, Weiterleitung weiterleitung);

} // namespace quonda_ai_lib::studio
