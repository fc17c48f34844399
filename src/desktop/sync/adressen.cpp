// Address discovery on the operating system's sockets, getifaddrs and the kernel's routing table.
#include "desktop/sync/adressen.hpp"

#include "core/numbers.hpp"
#include "core/utf8.hpp"
#include "desktop/sync/einstellungen.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

namespace quonda_ai_lib::sync {

namespace {

constexpr std::array bevorzugt = { "192.168.42.", "192.168.44.", "192.168.49.", "192.168.48.", "172.20.10.",
    "192.168.200." };

std::vector<Schnittstellenadresse> schnittstellen_lesen()
{
    std::vector<Schnittstellenadresse> adressen;
    ifaddrs* liste = nullptr;
    if (getifaddrs(&liste) != 0)
        return adressen;
    for (auto* a = liste; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET || a->ifa_name == nullptr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        auto const* v4 = reinterpret_cast<sockaddr_in const*>(a->ifa_addr);
        if (inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) == nullptr)
            continue;
        adressen.push_back({ a->ifa_name, text });
    }
    freeifaddrs(liste);
    return adressen;
}

} // namespace

std::string sync_ip()
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "127.0.0.1";
    std::string ergebnis = "127.0.0.1";
    sockaddr_in lokal {};
    lokal.sin_family = AF_INET;
    sockaddr_in ziel {};
    ziel.sin_family = AF_INET;
    ziel.sin_port = htons(9);
    inet_pton(AF_INET, "192.0.2.1", &ziel.sin_addr);
    sockaddr_in gelesen {};
    socklen_t laenge = sizeof gelesen;
    // NB: connecting a UDP socket sends nothing; it only makes the system pick the route and local address.
    if (bind(fd, reinterpret_cast<sockaddr*>(&lokal), sizeof lokal) == 0
        && connect(fd, reinterpret_cast<sockaddr*>(&ziel), sizeof ziel) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&gelesen), &laenge) == 0) {
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &gelesen.sin_addr, text, sizeof text) != nullptr && gelesen.sin_addr.s_addr != 0)
            ergebnis = text;
    }
    close(fd);
    return ergebnis;
}

std::optional<std::string> kabel_ip_finden()
{
    auto e = einstellungen();
    if (e.kabel_suche)
        return e.kabel_suche();
    std::ifstream datei(e.route_datei, std::ios::binary);
    std::ostringstream inhalt;
    inhalt << datei.rdbuf();
    return kabel_ip_waehlen(schnittstellen_lesen(), standard_schnittstelle(utf8_lossy(inhalt.str())));
}

std::string standard_schnittstelle(std::string_view route_text)
{
    bool kopfzeile = true;
    while (!route_text.empty()) {
        auto ende = route_text.find('\n');
        auto zeile = route_text.substr(0, ende);
        route_text = ende == std::string_view::npos ? std::string_view {} : route_text.substr(ende + 1);
        if (std::exchange(kopfzeile, false))
            continue;
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        auto felder = split_white_space(zeile);
        if (felder.size() < 4 || felder[1] != "00000000")
            continue;
        if (felder.size() >= 8 && felder[7] != "00000000")
            continue;
        unsigned flags = 0;
        std::istringstream(std::string(felder[3])) >> std::hex >> flags;
        if ((flags & 0x1u) == 0) // RTF_UP
            continue;
        return std::string(felder[0]);
    }
    return {};
}

bool privat(std::string_view adresse)
{
    if (adresse.starts_with("10.") || adresse.starts_with("192.168."))
        return true;
    if (!adresse.starts_with("172."))
        return false;
    auto rest = adresse.substr(4);
    auto punkt = rest.find('.');
    if (punkt == std::string_view::npos)
        return false;
    auto zweite = parse_unsigned<unsigned>(rest.substr(0, punkt));
    return zweite && *zweite >= 16 && *zweite <= 31;
}

std::optional<std::string> kabel_ip_waehlen(std::vector<Schnittstellenadresse> const& adressen, std::string_view standard)
{
    std::vector<std::string> kandidaten;
    for (auto const& a : adressen) {
        bool tethering = a.name.starts_with("usb") || a.name.starts_with("enx");
        if (tethering && a.name != standard && privat(a.adresse))
            kandidaten.push_back(a.adresse);
    }
    if (kandidaten.empty())
        return std::nullopt;
    for (auto const& k : kandidaten) {
        for (auto const* praefix : bevorzugt) {
            if (k.starts_with(praefix))
                return k;
        }
    }
    return kandidaten.front();
}

} // namespace quonda_ai_lib::sync
