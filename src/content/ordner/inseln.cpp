// The folder map's walk: one listing pass per folder, metadata only, bounded by time, file count, islands
// and levels; the answer is a complete tree even when the walk stopped early.
#include "inseln.hpp"

#include "arten.hpp"
#include "core/error_text.hpp"
#include "core/utf8.hpp"
#include "shell/assets/asset_scope.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <locale.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>
#include <utility>

namespace quonda_ai_lib::ordner {

void to_json(ordered_json& out, Probe const& probe)
{
    out = ordered_json::object();
    out["name"] = probe.name;
    out["bytes"] = probe.bytes;
}

void to_json(ordered_json& out, Datei const& datei)
{
    out = ordered_json::object();
    out["name"] = datei.name;
    out["pfad"] = datei.pfad;
    out["art"] = datei.art;
    out["bytes"] = datei.bytes;
    out["geaendert"] = datei.geaendert;
}

void to_json(ordered_json& out, OrdnerInsel const& insel)
{
    out = ordered_json::object();
    out["name"] = insel.name;
    out["pfad"] = insel.pfad;
    out["dateien"] = insel.dateien;
    out["ordner"] = insel.ordner;
    out["bytes"] = insel.bytes;
    out["typen"] = insel.typen;
    out["neueste"] = insel.neueste;
    out["proben"] = insel.proben;
    out["direkt"] = insel.direkt;
    out["bilder"] = insel.bilder;
    out["videos"] = insel.videos;
    out["liste"] = insel.liste;
    out["kinder"] = insel.kinder;
    out["weitere"] = insel.weitere;
}

void to_json(ordered_json& out, OrdnerBaum const& baum)
{
    out = ordered_json::object();
    out["wurzel"] = baum.wurzel;
    out["unvollstaendig"] = baum.unvollstaendig;
    out["inseln"] = baum.inseln;
    out["millis"] = baum.millis;
}

bool ScanZustand::weiter()
{
    if (!stopp && (dateien >= grenzen.dateien || std::chrono::steady_clock::now() - start > grenzen.zeit))
        stopp = true;
    return !stopp;
}

namespace {

// The last component of a folder's path as an island's name: "/" when there is none (the root, a path
// ending in "..") or when it is not UTF-8.
std::string insel_name(std::string const& pfad)
{
    std::string_view rest = pfad;
    while (true) {
        while (rest.size() > 1 && rest.back() == '/')
            rest.remove_suffix(1);
        if (rest.ends_with("/.") || rest == ".") {
            rest.remove_suffix(1);
            if (rest.empty())
                break;
            continue;
        }
        break;
    }
    auto const slash = rest.rfind('/');
    std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || utf8_lossy(name) != name)
        return "/";
    return std::string(name);
}

std::string verbinden(std::string const& ordner, std::string_view name)
{
    std::string pfad;
    pfad.reserve(ordner.size() + name.size() + 1);
    pfad += ordner;
    if (!pfad.empty() && pfad.back() != '/')
        pfad += '/';
    pfad += name;
    return pfad;
}

std::uint64_t millis_seit_1970(struct stat const& status)
{
    if (status.st_mtim.tv_sec < 0)
        return 0;
    return static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1000
        + static_cast<std::uint64_t>(status.st_mtim.tv_nsec) / 1'000'000;
}

// Island names lower-cased by Unicode's simple case mapping, for the name order of the kept islands. Names
// are valid UTF-8 here (others became "/").
std::string klein(std::string_view text)
{
    static locale_t const utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t {});
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto const b = static_cast<unsigned char>(text[i]);
        std::size_t const laenge = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (laenge == 1 || utf8 == locale_t {} || i + laenge > text.size()) {
            out += b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c = b & (0x7F >> laenge);
        for (std::size_t k = 1; k < laenge; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        auto const l = static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), utf8));
        if (l < 0x80) {
            out += static_cast<char>(l);
        } else if (l < 0x800) {
            out += static_cast<char>(0xC0 | (l >> 6));
            out += static_cast<char>(0x80 | (l & 0x3F));
        } else if (l < 0x10000) {
            out += static_cast<char>(0xE0 | (l >> 12));
            out += static_cast<char>(0x80 | ((l >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (l & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (l >> 18));
            out += static_cast<char>(0x80 | ((l >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((l >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (l & 0x3F));
        }
        i += laenge;
    }
    return out;
}

struct Verzeichnis {
    DIR* dir = nullptr;
    explicit Verzeichnis(std::string const& pfad)
    {
        int const fd = ::open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        dir = ::fdopendir(fd);
        if (dir == nullptr)
            ::close(fd);
    }
    ~Verzeichnis() { schliessen(); }
    void schliessen()
    {
        if (dir != nullptr)
            ::closedir(dir);
        dir = nullptr;
    }
    Verzeichnis(Verzeichnis const&) = delete;
    Verzeichnis& operator=(Verzeichnis const&) = delete;
};

struct Vorschau {
    std::uint64_t geaendert;
    std::string pfad;
};

template<class T, class Zeit>
void neueste_zuerst(std::vector<T>& liste, std::size_t hoechstens, Zeit zeit)
{
    std::ranges::stable_sort(liste, [&](T const& a, T const& b) { return zeit(a) > zeit(b); });
    if (liste.size() > hoechstens)
        liste.resize(hoechstens);
}

std::vector<std::string> nur_pfade(std::vector<Vorschau>&& liste)
{
    std::vector<std::string> pfade;
    pfade.reserve(liste.size());
    for (auto& eintrag : liste)
        pfade.push_back(std::move(eintrag.pfad));
    return pfade;
}

} // namespace

OrdnerInsel lies(std::string const& pfad, std::uint64_t ebene, ScanZustand& zustand)
{
    OrdnerInsel insel;
    insel.name = insel_name(pfad);
    insel.pfad = utf8_lossy(pfad);

    Verzeichnis verzeichnis(pfad);
    if (verzeichnis.dir == nullptr)
        return insel;

    bool const vorschau = ebene <= zustand.grenzen.letzte_vorschau_ebene;
    std::array<std::uint64_t, art_anzahl> direkt {};
    std::vector<Vorschau> bilder;
    std::vector<Vorschau> videos;
    std::vector<std::string> unterordner;
    int const fd = ::dirfd(verzeichnis.dir);

    while (zustand.weiter()) {
        errno = 0;
        dirent const* eintrag = ::readdir(verzeichnis.dir);
        if (eintrag == nullptr)
            break;
        std::string_view const name = eintrag->d_name;
        if (!name.empty() && name.front() == '.')
            continue;
        struct stat status {};
        if (::fstatat(fd, eintrag->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode))
            continue;
        std::uint64_t const geaendert = millis_seit_1970(status);
        std::optional<Art> art;
        std::uint64_t bytes = 0;
        if (S_ISDIR(status.st_mode)) {
            art = paket_art(name);
            if (!art) {
                unterordner.push_back(verbinden(pfad, name));
                continue;
            }
        } else {
            art = art_von_datei(name);
            bytes = static_cast<std::uint64_t>(status.st_size);
        }

        ++direkt[static_cast<std::size_t>(*art)];
        if (vorschau) {
            std::string voll = utf8_lossy(verbinden(pfad, name));
            bool const ist_paket = S_ISDIR(status.st_mode);
            if (!ist_paket && ist_vorschau_bild(name))
                bilder.push_back({ geaendert, voll });
            else if (!ist_paket && ist_vorschau_video(name))
                videos.push_back({ geaendert, voll });
            insel.liste.push_back({ utf8_lossy(name), std::move(voll), std::string(art_wort(*art)), bytes, geaendert });
        }
        ++insel.dateien;
        insel.bytes += bytes;
        insel.neueste = std::max(insel.neueste, geaendert);
        ++zustand.dateien;
        insel.proben.push_back({ utf8_lossy(name), bytes });
    }

    std::ranges::stable_sort(insel.proben, [](Probe const& a, Probe const& b) { return a.bytes > b.bytes; });
    if (insel.proben.size() > 8)
        insel.proben.resize(8);
    neueste_zuerst(bilder, 24, [](Vorschau const& v) { return v.geaendert; });
    neueste_zuerst(videos, 4, [](Vorschau const& v) { return v.geaendert; });
    neueste_zuerst(insel.liste, 120, [](Datei const& d) { return d.geaendert; });
    insel.bilder = nur_pfade(std::move(bilder));
    insel.videos = nur_pfade(std::move(videos));
    for (std::size_t i = 0; i < art_anzahl; ++i) {
        if (direkt[i] == 0)
            continue;
        auto const wort = std::string(art_wort(static_cast<Art>(i)));
        insel.direkt[wort] = direkt[i];
        insel.typen[wort] = direkt[i];
    }

    // NB: the listing is closed before descending, so the depth of the tree never holds more than one open
    // folder at a time.
    verzeichnis.schliessen();

    std::vector<OrdnerInsel> kandidaten;
    for (auto const& unter : unterordner) {
        if (!zustand.weiter())
            break;
        OrdnerInsel kind = lies(unter, ebene + 1, zustand);
        insel.dateien += kind.dateien;
        insel.ordner += kind.ordner + 1;
        insel.bytes += kind.bytes;
        insel.neueste = std::max(insel.neueste, kind.neueste);
        for (auto const& [wort, anzahl] : kind.typen)
            insel.typen[wort] += anzahl;
        kandidaten.push_back(std::move(kind));
    }

    if (ebene >= zustand.grenzen.letzte_insel_ebene) {
        insel.weitere += kandidaten.size();
        return insel;
    }
    std::ranges::stable_sort(kandidaten, [](OrdnerInsel const& a, OrdnerInsel const& b) {
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        return a.dateien > b.dateien;
    });
    // The biggest become this folder's islands for now, biggest first; whether the overall allowance reaches
    // them is decided once the whole tree is known (`inseln_verteilen`).
    for (auto& kandidat : kandidaten) {
        if (insel.kinder.size() < zustand.grenzen.inseln_je_ordner)
            insel.kinder.push_back(std::move(kandidat));
        else
            ++insel.weitere;
    }
    return insel;
}

namespace {

// Hands out the overall island allowance level by level, from the chosen folder down: all of level 1 before
// any of level 2, each folder's islands biggest first. Islands beyond the allowance are dropped into their
// parent's `weitere`, with everything below them. Then every folder's islands are put in name order.
//
// NB: handed out in the order the walk finishes folders, the allowance would go to the deepest folders
// first, and a wide tree would leave the top levels, the chosen folder included, without any island.
void inseln_verteilen(OrdnerInsel& wurzel, ScanZustand& zustand)
{
    std::vector<OrdnerInsel*> ebene { &wurzel };
    while (!ebene.empty()) {
        std::vector<OrdnerInsel*> naechste;
        for (auto* insel : ebene) {
            auto const frei = zustand.grenzen.inseln_gesamt - std::min(zustand.inseln, zustand.grenzen.inseln_gesamt);
            auto const behalten = static_cast<std::size_t>(std::min<std::uint64_t>(insel->kinder.size(), frei));
            insel->weitere += insel->kinder.size() - behalten;
            insel->kinder.erase(insel->kinder.begin() + static_cast<std::ptrdiff_t>(behalten), insel->kinder.end());
            zustand.inseln += behalten;
            for (auto& kind : insel->kinder)
                naechste.push_back(&kind);
        }
        ebene = std::move(naechste);
    }
}

void nach_namen(OrdnerInsel& insel)
{
    std::vector<std::pair<std::string, std::size_t>> schluessel;
    for (std::size_t i = 0; i < insel.kinder.size(); ++i)
        schluessel.emplace_back(klein(insel.kinder[i].name), i);
    std::ranges::stable_sort(schluessel, [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<OrdnerInsel> sortiert;
    sortiert.reserve(insel.kinder.size());
    for (auto const& [_, i] : schluessel)
        sortiert.push_back(std::move(insel.kinder[i]));
    insel.kinder = std::move(sortiert);
    for (auto& kind : insel.kinder)
        nach_namen(kind);
}

} // namespace

OrdnerBaum kartieren(std::string const& pfad, Grenzen grenzen)
{
    ScanZustand zustand { .grenzen = grenzen };
    zustand.start = std::chrono::steady_clock::now();
    OrdnerBaum baum;
    baum.wurzel = lies(pfad, 0, zustand);
    inseln_verteilen(baum.wurzel, zustand);
    nach_namen(baum.wurzel);
    auto const dauer = std::chrono::steady_clock::now() - zustand.start;
    baum.unvollstaendig = zustand.stopp;
    baum.inseln = zustand.inseln;
    baum.millis = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(dauer).count());
    return baum;
}

Result<OrdnerBaum> ordner_inseln(std::string const& pfad, App& app)
{
    struct stat status {};
    if (::lstat(pfad.c_str(), &status) != 0)
        return fail("Ordner nicht lesbar: " + io_fehler_text(last_os_error()));
    if (!S_ISDIR(status.st_mode))
        return fail("Das ist kein Ordner.");

    // A failure to widen the scope only costs the previews; the map itself still answers.
    std::error_code error;
    auto const absolut = std::filesystem::absolute(std::filesystem::path(pfad), error);
    if (!error)
        (void)app.managed<assets::AssetScope>().erweitern(absolut);

    // NB: the command already runs on the worker pool for blocking work, so the walk runs right here.
    return kartieren(pfad);
}

} // namespace quonda_ai_lib::ordner
