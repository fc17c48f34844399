// The asset protocol's whole-file answer against the serving process's peak memory: quonda_host serves a
// 64 MiB file of its data folder without a Range header; the body must arrive byte for byte, and the host's
// peak resident size (VmHWM) must grow by far less than the file. Prints both figures; exits 1 when the body
// differs or the growth reaches a quarter of the file.
//
//     asset_memory_bench <path of quonda_host>
#include "core/child_process.hpp"
#include "core/digest.hpp"
#include "core/http_client.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

using namespace quonda_ai_lib;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t groesse = 64u * 1024 * 1024;

// Peak resident size in KiB of process `pid`, 0 when unknown.
long spitze_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string zeile; std::getline(status, zeile);) {
        if (zeile.starts_with("VmHWM:"))
            return std::stol(zeile.substr(6));
    }
    return 0;
}

std::string prozent_kodiert(std::string const& pfad)
{
    std::string out;
    for (unsigned char c : pfad) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: asset_memory_bench <path of quonda_host>\n", stderr);
        return 2;
    }
    std::string muster = (fs::temp_directory_path() / "quonda-asset-bench-XXXXXX").string();
    fs::path const home = ::mkdtemp(muster.data());
    auto const daten = home / ".local/share/ai.quonda.desktop";
    fs::create_directories(daten / "media");
    auto const datei = daten / "media" / "lang.mp4";
    std::string inhalt(groesse, '\0');
    std::mt19937 zufall(7);
    for (auto& c : inhalt)
        c = static_cast<char>(zufall());
    std::ofstream(datei, std::ios::binary) << inhalt;
    auto const erwartet = hex_lower(sha256(inhalt));
    inhalt = {};

    auto const ausgabe = home / "host.out";
    auto host = process::Child::spawn({ .argv = { argv[1] }, .env = { { "HOME", home.string() }, { "XDG_DATA_HOME" } } },
        { .out = process::Stdio::append_to(ausgabe) });
    if (!host) {
        std::fprintf(stderr, "quonda_host: %s\n", host.error().c_str());
        return 1;
    }
    std::string adresse;
    for (int i = 0; i < 300 && adresse.empty(); ++i) {
        std::this_thread::sleep_for(20ms);
        std::ifstream zeilen(ausgabe);
        std::getline(zeilen, adresse);
    }
    auto const token = adresse.substr(adresse.find("token=") + 6);
    auto const ursprung = adresse.substr(0, adresse.find("/index.html"));

    long const vorher = spitze_kib(host->pid());
    auto client = http::Client::create();
    Sha256Stream summe;
    std::size_t empfangen = 0;
    long status = 0;
    auto const ende = client->stream({ .url = ursprung + "/asset/" + prozent_kodiert(datei.string()) + "?token=" + token },
        { .on_head = [&](long s) { status = s; return http::Flow::Continue; },
            .on_body = [&](std::string_view teil) {
                summe.update(teil);
                empfangen += teil.size();
                return http::Flow::Continue;
            } });
    long const nachher = spitze_kib(host->pid());
    (void)host->kill();
    fs::remove_all(home);

    bool const gleich = !ende.error && status == 200 && empfangen == groesse && hex_lower(summe.finish()) == erwartet;
    long const zuwachs = nachher - vorher;
    std::printf("asset without Range: %zu bytes, status %ld, %s; host peak memory %ld KiB -> %ld KiB (+%ld KiB, "
                "file %zu KiB)\n",
        empfangen, status, gleich ? "byte-equal" : "DIFFERENT", vorher, nachher, zuwachs, groesse / 1024);
    return gleich && zuwachs < static_cast<long>(groesse / 1024 / 4) ? 0 : 1;
}
