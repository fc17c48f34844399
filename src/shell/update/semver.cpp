// Reading and ordering semantic versions.
#include "semver.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace quonda_ai_lib::update {

namespace {

// Reads a version by cutting it from the right: build metadata after the first '+', then the
// pre-release after the first '-', then three numbers between dots. The comparison takes the
// parsed form and relies on what the reader has refused, above all leading zeros in numeric
// identifiers. The functions keep no state, and the character tests accept ASCII only and refuse
// empty text.
bool ziffern(std::string_view s)
{
    return !s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

bool kennung_zeichen(std::string_view s)
{
    return !s.empty() && std::ranges::all_of(s, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// "0" passes and "01" does not. A value above 18446744073709551615 is refused by `from_chars`
// instead of wrapping.
Result<std::uint64_t> zahl(std::string_view s)
{
    if (!ziffern(s) || (s.size() > 1 && s[0] == '0'))
        return fail("keine Zahl");
    std::uint64_t wert = 0;
    auto [ende, fehler] = std::from_chars(s.data(), s.data() + s.size(), wert);
    if (fehler != std::errc {} || ende != s.data() + s.size())
        return fail("keine Zahl");
    return wert;
}

// Keeps empty pieces, so "1..2" gives "1", "" and "2", and an empty text gives one empty piece.
// The callers depend on this to refuse empty identifiers.
std::vector<std::string_view> teilen(std::string_view s, char trenner)
{
    std::vector<std::string_view> teile;
    for (;;) {
        auto pos = s.find(trenner);
        teile.push_back(s.substr(0, pos));
        if (pos == std::string_view::npos)
            return teile;
        s.remove_prefix(pos + 1);
    }
}

} // namespace

Result<SemVer> semver_lesen(std::string_view text)
{
    auto const ungueltig = [&] { return fail("Keine gültige Versionsnummer: " + std::string(text)); };
    std::string_view kern = text;
    // The '+' is cut first because metadata may contain '-': "1.2.3+a-b" has no pre-release.
    if (auto plus = kern.find('+'); plus != std::string_view::npos) {
        for (auto teil : teilen(kern.substr(plus + 1), '.'))
            if (!kennung_zeichen(teil))
                return ungueltig();
        kern = kern.substr(0, plus);
    }
    std::string_view vorab;
    bool hat_vorab = false;
    if (auto strich = kern.find('-'); strich != std::string_view::npos) {
        vorab = kern.substr(strich + 1);
        // Tells "1.2.3-", which is refused for its empty identifier, from "1.2.3".
        hat_vorab = true;
        kern = kern.substr(0, strich);
    }
    auto const zahlen = teilen(kern, '.');
    if (zahlen.size() != 3)
        return ungueltig();
    SemVer v;
    std::uint64_t* felder[] = { &v.major, &v.minor, &v.patch };
    for (std::size_t i = 0; i < 3; ++i) {
        auto z = zahl(zahlen[i]);
        if (!z)
            return ungueltig();
        *felder[i] = *z;
    }
    if (hat_vorab) {
        for (auto teil : teilen(vorab, '.')) {
            if (!kennung_zeichen(teil) || (ziffern(teil) && teil.size() > 1 && teil[0] == '0'))
                return ungueltig();
            v.vorab.emplace_back(teil);
        }
    }
    return v;
}

std::strong_ordering semver_vergleich(SemVer const& a, SemVer const& b)
{
    if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); c != 0)
        return c;
    // At least one side is a release here; two releases are equal, otherwise the release is
    // greater.
    if (a.vorab.empty() || b.vorab.empty())
        return b.vorab.size() == 0 ? (a.vorab.empty() ? std::strong_ordering::equal : std::strong_ordering::less)
                                   : std::strong_ordering::greater;
    for (std::size_t i = 0; i < std::min(a.vorab.size(), b.vorab.size()); ++i) {
        auto const& x = a.vorab[i];
        auto const& y = b.vorab[i];
        bool const xz = ziffern(x), yz = ziffern(y);
        if (xz && yz) {
            if (auto c = x.size() <=> y.size(); c != 0) // no leading zeros: longer is larger
                return c;
            // With equal length, text order is number order, and identifiers too long for 64 bits
            // need no conversion.
            if (auto c = x <=> y; c != 0)
                return c;
            continue;
        }
        if (xz != yz)
            return xz ? std::strong_ordering::less : std::strong_ordering::greater;
        if (auto c = x <=> y; c != 0)
            return c;
    }
    // All shared identifiers are equal, so the longer list wins: "alpha" is below "alpha.1".
    return a.vorab.size() <=> b.vorab.size();
}

} // namespace quonda_ai_lib::update
