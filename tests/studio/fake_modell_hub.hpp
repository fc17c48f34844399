// A fake model hub on 127.0.0.1: files served by path with "Range: bytes=N-" (206, 416), and answers that
// misbehave the ways real transfers do: ignoring the range, answering it from byte 0, chunked, paced,
// breaking off, standing still, never answering, short, redirected, missing.
#pragma once

#include "support/fake_http_server.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quonda_ai_lib::testing {

enum class HubArt {
    Normal,        // whole answer with "Content-Length"; ranges answered with 206 or 416
    OhneRange,     // always 200 with the whole file
    Chunked,       // chunked pieces of `stueck` bytes, no length
    OhneLaenge,    // no length, the body ends with the connection
    Kurz,          // announces the whole length, sends `bis` bytes chunked and ends cleanly
    Abbruch,       // announces the whole length, sends `bis` bytes and closes
    Stillstand,    // announces the whole length, sends `bis` bytes and then nothing
    Gestaffelt,    // `stueck` bytes at a time with `pause` between them
    VonNull,       // a range is answered with 206, but from byte 0: the whole file, its range named truly
    Stumm,         // accepts the connection and never answers
};

struct HubDatei {
    std::string inhalt;
    HubArt art = HubArt::Normal;
    std::size_t bis = 0;
    std::size_t stueck = 1000;
    std::chrono::milliseconds pause { 0 };
    // The total a 416 names; the file's size when none.
    std::optional<std::uint64_t> gesamt_416 = {};
    // Called in the middle of the body (after `bis` bytes of a staggered answer), on the server's thread.
    std::function<void()> mittendrin = {};
};

// A file of `groesse` bytes whose content shows where each byte belongs.
inline std::string muster(std::size_t groesse)
{
    std::string text(groesse, '\0');
    for (std::size_t i = 0; i < groesse; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return text;
}

class FakeModellHub {
public:
    FakeModellHub()
        : server_([this](FakeRequest const& request, FakeResponse& response) { bedienen(request, response); })
    {
    }

    void datei(std::string const& pfad, HubDatei datei)
    {
        std::lock_guard lock(mutex_);
        dateien_[pfad] = std::move(datei);
    }
    // "/umleitung{pfad}" answers 302 to `pfad`.
    std::string url(std::string const& pfad) const { return server_.url(pfad); }
    std::vector<FakeRequest> anfragen() const { return server_.requests(); }

private:
    void bedienen(FakeRequest const& request, FakeResponse& response)
    {
        if (request.target.starts_with("/umleitung/")) {
            response.redirect(302, server_.url(request.target.substr(std::string_view("/umleitung").size())));
            return;
        }
        std::optional<HubDatei> gefunden;
        {
            std::lock_guard lock(mutex_);
            if (auto it = dateien_.find(request.target); it != dateien_.end())
                gefunden = it->second;
        }
        if (!gefunden) {
            response.send(404, "Not Found", "not here");
            return;
        }
        auto const& datei = *gefunden;
        auto const& inhalt = datei.inhalt;
        auto const groesse = std::to_string(inhalt.size());

        if (datei.art == HubArt::Stumm) {
            response.wait(std::chrono::seconds(20));
            return;
        }
        std::size_t ab = 0;
        auto const range = request.header("Range");
        if (range && datei.art != HubArt::OhneRange && range->starts_with("bytes=") && range->ends_with("-")) {
            ab = std::stoull(range->substr(6, range->size() - 7));
            if (ab >= inhalt.size()) {
                auto const gesamt = std::to_string(datei.gesamt_416.value_or(inhalt.size()));
                response.send(416, "Range Not Satisfiable", "", { { "Content-Range", "bytes */" + gesamt } });
                return;
            }
        }
        if (range && datei.art == HubArt::VonNull) {
            response.send(206, "Partial Content", inhalt,
                { { "Content-Range", "bytes 0-" + std::to_string(inhalt.size() - 1) + "/" + groesse } });
            return;
        }
        std::string_view const rest = std::string_view(inhalt).substr(ab);
        int const status = ab > 0 ? 206 : 200;
        char const* grund = ab > 0 ? "Partial Content" : "OK";
        FakeHeaders kopf;
        if (ab > 0)
            kopf.emplace_back("Content-Range", "bytes " + std::to_string(ab) + "-" + std::to_string(inhalt.size() - 1) + "/" + groesse);

        switch (datei.art) {
        case HubArt::Normal:
        case HubArt::OhneRange:
        case HubArt::VonNull:
        case HubArt::Stumm:
            response.send(status, grund, rest, kopf);
            return;
        case HubArt::Chunked:
            kopf.emplace_back("Transfer-Encoding", "chunked");
            if (!response.head(status, grund, kopf))
                return;
            for (std::size_t i = 0; i < rest.size(); i += datei.stueck) {
                if (!response.chunk(rest.substr(i, datei.stueck)))
                    return;
            }
            response.last_chunk();
            return;
        case HubArt::OhneLaenge:
            if (response.head(status, grund, kopf))
                response.write(rest);
            return;
        case HubArt::Kurz:
            kopf.emplace_back("Content-Length", std::to_string(rest.size()));
            kopf.emplace_back("Transfer-Encoding", "chunked");
            if (response.head(status, grund, kopf) && response.chunk(rest.substr(0, datei.bis)))
                response.last_chunk();
            return;
        case HubArt::Abbruch:
        case HubArt::Stillstand:
            kopf.emplace_back("Content-Length", std::to_string(rest.size()));
            if (!response.head(status, grund, kopf) || !response.write(rest.substr(0, datei.bis)))
                return;
            if (datei.art == HubArt::Stillstand)
                response.wait(std::chrono::seconds(20));
            return;
        case HubArt::Gestaffelt:
            kopf.emplace_back("Content-Length", std::to_string(rest.size()));
            if (!response.head(status, grund, kopf))
                return;
            for (std::size_t i = 0; i < rest.size(); i += datei.stueck) {
                if (i > 0 && !response.wait(datei.pause))
                    return;
                if (datei.mittendrin && i >= datei.bis && i < datei.bis + datei.stueck)
                    datei.mittendrin();
                if (!response.write(rest.substr(i, datei.stueck)))
                    return;
            }
            return;
        }
    }

    mutable std::mutex mutex_;
    std::map<std::string, HubDatei> dateien_;
    FakeHttpServer server_;
};

} // namespace quonda_ai_lib::testing
