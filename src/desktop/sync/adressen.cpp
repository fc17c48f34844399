// Address discovery on the operating system's sockets, getifaddrs and the kernel's interface folder in sysfs.
#include "desktop/sync/adressen.hpp"

#include "core/numbers.hpp"
#include "desktop/sync/einstellungen.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <algorithm>

namespace quonda_ai_lib::sync {

namespace {

namespace fs = std::filesystem;

// The kernel's drivers for phones and other devices that offer a network over USB.
constexpr std::array<std::string_view, 6> usb_netz_treiber = { "rndis_host", "cdc_ether", "cdc_ncm", "cdc_eem",
    "cdc_mbim", "ipheth" };

// Each prefix ends in a dot, so it matches whole address parts only. The order inside this list
// decides nothing, because `kabel_ip_waehlen` goes through the candidates first and the prefixes
// second.
constexpr std::array bevorzugt = { "192.168.42.", "192.168.44.", "192.168.49.", "192.168.48.", "172.20.10.",
    "192.168.200." };

// An interface with several IPv4 addresses gives one entry for each. A failed query gives an empty
// list, which `kabel_ip_waehlen` turns into no address.
std::vector<Schnittstellenadresse> schnittstellen_lesen()
{
    std::vector<Schnittstellenadresse> adressen;
    ifaddrs* liste = nullptr;
    if (getifaddrs(&liste) != 0)
        return adressen;
    for (auto* a = liste; a != nullptr; a = a->ifa_next) {
        // An interface can be listed without an address, so the null check has to come before the
        // family is read.
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET || a->ifa_name == nullptr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        auto const* v4 = reinterpret_cast<sockaddr_in const*>(a->ifa_addr);
        if (inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) == nullptr)
            continue;
        // Name and text become strings of their own here, since the list they come from is freed
        // below.
        adressen.push_back({ a->ifa_name, text });
    }
    freeifaddrs(liste);
    return adressen;
}

} // namespace

// Asks the routing table by connecting a datagram socket and reading back the local address the
// system chose. Any step that fails leaves the loopback address as the result.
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
        // An unspecified local address (all zero) is no use to a phone, so the loopback default
        // stays.
        if (inet_ntop(AF_INET, &gelesen.sin_addr, text, sizeof text) != nullptr && gelesen.sin_addr.s_addr != 0)
            ergebnis = text;
    }
    close(fd);
    return ergebnis;
}

std::optional<std::string> kabel_ip_finden()
{
    auto e = einstellungen();
    // A search put into the settings replaces the real one entirely, its empty result included.
    if (e.kabel_suche)
        return e.kabel_suche();
    return kabel_ip_waehlen(schnittstellen_lesen(), e.netz_geraete);
}

bool usb_kabel(fs::path const& netz_geraete, std::string_view name)
{
    // The name becomes one path component below `netz_geraete`; a slash or a dot name would lead
    // to another folder, and an empty one to the folder itself.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
        return false;
    auto const schnittstelle = netz_geraete / std::string(name);
    std::error_code error;
    // A Wi-Fi stick sits on the USB bus as well, but it is no cable to a phone.
    if (fs::exists(schnittstelle / "wireless", error) || fs::exists(schnittstelle / "phy80211", error))
        return false;
    // Links are resolved first because `parent_path` only shortens the text of a path. An
    // interface without a `device` link, such as loopback, ends here.
    auto const geraet = fs::canonical(schnittstelle / "device", error);
    if (error)
        return false;
    // The link's last component is the driver's name: a target ending in `drivers/cdc_ncm` gives
    // "cdc_ncm". A device without a driver link goes on to the walk below.
    if (auto treiber = fs::read_symlink(geraet / "driver", error); !error) {
        auto const treiber_name = treiber.filename().string();
        if (std::ranges::find(usb_netz_treiber, treiber_name) != usb_netz_treiber.end())
            return true;
    }
    // The interface's device is a USB interface or a child of one; its parents lead up to the bus.
    auto pfad = geraet;
    // The walk ends at the root, which has no relative path, or after 64 levels.
    for (int ebene = 0; ebene < 64 && pfad.has_relative_path(); ++ebene, pfad = pfad.parent_path()) {
        // A folder on the way up may have no `subsystem` link; the walk then simply goes on to its
        // parent.
        std::error_code link_fehler;
        auto subsystem = fs::read_symlink(pfad / "subsystem", link_fehler);
        if (!link_fehler && subsystem.filename() == "usb")
            return true;
    }
    return false;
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

std::optional<std::string> kabel_ip_waehlen(std::vector<Schnittstellenadresse> const& adressen,
    fs::path const& netz_geraete)
{
    std::vector<std::string> kandidaten;
    for (auto const& a : adressen) {
        // The text comparison comes first and spares public addresses the lookups in the file
        // system.
        if (privat(a.adresse) && usb_kabel(netz_geraete, a.name))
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
