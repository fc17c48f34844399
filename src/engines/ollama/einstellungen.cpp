// The process-wide Ollama settings and their defaults.
#include "einstellungen.hpp"

#include "core/einstellung.hpp"

namespace quonda_ai_lib {

namespace {

// The release files of the machine's architecture, from the latest release; the checksum list belongs to
// the same release as the archive.
constexpr char const* release_basis = "https://github.com/ollama/ollama/releases/latest/download/";
#if defined(__aarch64__)
constexpr char const* archiv_name = "ollama-linux-arm64.tar.zst";
#else
constexpr char const* archiv_name = "ollama-linux-amd64.tar.zst";
#endif

} // namespace

OllamaEinstellungen::OllamaEinstellungen()
    : archiv_url(std::string(release_basis) + archiv_name)
    , pruefsummen_url(std::string(release_basis) + "sha256sum.txt")
{
}

OllamaEinstellungen ollama_einstellungen()
{
    return einstellung<OllamaEinstellungen>().lesen();
}

void ollama_einstellungen_setzen(OllamaEinstellungen einstellungen)
{
    einstellung<OllamaEinstellungen>().setzen(std::move(einstellungen));
}

std::string ollama_basis_url(OllamaEinstellungen const& einstellungen)
{
    return "http://127.0.0.1:" + std::to_string(einstellungen.port);
}

} // namespace quonda_ai_lib
