// The updater: asks the release manifest for a newer version, then downloads the offered archive, checks its
// signature and puts the new program file in place of the running one.
//
// Invariants:
//   1. Without an address nothing is asked, and the check fails with `kein_server`: it cannot say whether a
//      newer version exists.
//   2. With `nur_https`, the manifest and the archive are fetched only over https (redirects included), and
//      both bodies are bounded.
//   3. Nothing is replaced before the key id, the signature and the global signature verified.
//   4. An install happens only where the user may write the program file and its folder; elsewhere it fails
//      before anything is downloaded.
//
//   step                                 function             progress on the channel
//   manifest read, version compared      pruefen              none
//   target writable?                     herunterladen_und_   none
//   archive fetched beside the target      einspielen         Started, Progress…
//   signature checked, archive unpacked,
//   program file renamed over the target                      Finished
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quonda_ai_lib::update {

// The platform key of this build in the manifest's "platforms".
inline constexpr char const* plattform = "linux-x86_64";

// The check's failure when the build names no update server; the interface recognises it by these words.
inline constexpr char const* kein_server = "Für diese Fassung ist kein Update-Server eingerichtet.";

struct Angebot {
    std::string version;
    std::string url;
    std::string signatur;
};

// The updates that `pruefen` offered, by the number the page names them with.
class Angebote {
public:
    std::uint64_t merken(Angebot angebot);
    std::optional<Angebot> holen(std::uint64_t rid) const;

private:
    mutable std::mutex mutex_;
    std::map<std::uint64_t, Angebot> angebote_;
    std::uint64_t naechste_ = 1;
};

// null, or {rid, version, currentVersion, date, body, downloadPage}.
Result<ordered_json> pruefen(Angebote& angebote, std::string const& laufende_version);

// One progress report: {"event": "Started", "data": {"contentLength": n}} and so on.
using Fortschritt = std::function<void(ordered_json const&)>;

Result<void> herunterladen_und_einspielen(Angebote const& angebote, std::uint64_t rid, Fortschritt const& melden);

// The page's channel argument "__CHANNEL__:<id>".
Result<std::uint64_t> kanal_nummer(std::string_view argument);

} // namespace quonda_ai_lib::update
