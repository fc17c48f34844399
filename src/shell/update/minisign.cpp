// The minisign formats and their checks on OpenSSL 3's Ed25519 and BLAKE2b-512.
#include "minisign.hpp"

#include "core/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace quonda_ai_lib::update {

namespace {

// Turns minisign key and signature texts into fixed-size binary fields and checks a file against
// them. Both readers unwrap an optional outer Base64 layer, split the text into lines, and test
// decoded lengths and algorithm letters before copying bytes. Their results go into
// `datei_pruefen`, which compares the key ids, builds the signed message from the file or its
// hash, and calls `ed25519_pruefen` once for the file and once for the trusted comment. The
// functions share no state, and a refusal comes back as a `Result` with a German message.
constexpr std::string_view untrusted = "untrusted comment:";
// The trailing blank is part of the prefix, because the text covered by the global signature
// begins right after it.
constexpr std::string_view trusted = "trusted comment: ";

// Cuts at '\n' and drops one '\r' before it, so "a\r\n\nb\n" gives "a", "" and "b"; a final
// newline adds no empty line. The views point into `text`, which must outlive them.
std::vector<std::string_view> zeilen(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        auto pos = text.find('\n');
        auto zeile = text.substr(0, pos);
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        out.push_back(zeile);
        if (pos == std::string_view::npos)
            break;
        text.remove_prefix(pos + 1);
    }
    return out;
}

std::string_view ohne_rand(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\r' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A text given whole in Base64 (as update manifests carry it) is unwrapped once.
std::string ausgepackt(std::string_view text)
{
    auto t = ohne_rand(text);
    if (t.starts_with(untrusted) || t.find('\n') != std::string_view::npos)
        return std::string(t);
    // A single line is decoded on trial and replaced only if the result starts like a minisign
    // file. A bare key line decodes to binary, misses that test and comes back as it was.
    auto roh = base64_decode(t);
    if (roh) {
        std::string s(roh->begin(), roh->end());
        if (ohne_rand(s).starts_with(untrusted))
            return std::string(ohne_rand(s));
    }
    return std::string(t);
}

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

bool ed25519_pruefen(std::array<std::uint8_t, 32> const& oeffentlich, std::array<std::uint8_t, 64> const& signatur,
    std::string_view nachricht)
{
    std::unique_ptr<EVP_PKEY, PkeyFree> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, oeffentlich.data(), oeffentlich.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so no digest is named, and the message goes through the
    // one-shot `EVP_DigestVerify`.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // A mismatch gives 0 and other failures may be negative, so only exactly 1 counts as valid.
    return EVP_DigestVerify(ctx.get(), signatur.data(), signatur.size(),
               reinterpret_cast<unsigned char const*>(nachricht.data()), nachricht.size())
        == 1;
}

} // namespace

Result<MinisignSchluessel> schluessel_lesen(std::string_view text)
{
    // Holds the text that the views in `zeile` point into, so it has to live until the decoding is
    // done.
    auto const voll = ausgepackt(text);
    std::string_view zeile;
    for (auto z : zeilen(voll))
        if (!z.empty() && !z.starts_with(untrusted))
            zeile = ohne_rand(z);
    auto roh = base64_decode(zeile);
    // 42 bytes are 2 letters, 8 bytes of key id and 32 bytes of key. The letters are "Ed" here
    // even if the signatures use "ED". A text with no usable line ends here as well.
    if (!roh || roh->size() != 42 || (*roh)[0] != 'E' || (*roh)[1] != 'd')
        return fail("Der öffentliche Schlüssel der Updates ist kein minisign-Schlüssel.");
    MinisignSchluessel k;
    std::copy_n(roh->begin() + 2, 8, k.id.begin());
    std::copy_n(roh->begin() + 10, 32, k.oeffentlich.begin());
    return k;
}

Result<MinisignSignatur> signatur_lesen(std::string_view text)
{
    auto const voll = ausgepackt(text);
    auto const z = zeilen(voll);
    auto const ungueltig = [] { return fail("Die Signatur des Updates ist unlesbar."); };
    // The four lines have fixed places: comment, signature, trusted comment, global signature. The
    // size is tested first so that the indexes up to 3 exist.
    if (z.size() < 4 || !z[0].starts_with(untrusted) || !z[2].starts_with(trusted))
        return ungueltig();
    auto sig = base64_decode(ohne_rand(z[1]));
    auto global = base64_decode(ohne_rand(z[3]));
    // 74 bytes are 2 letters, 8 bytes of key id and 64 bytes of signature; the global signature is
    // 64 bytes with no header.
    if (!sig || sig->size() != 74 || !global || global->size() != 64)
        return ungueltig();
    MinisignSignatur s;
    if ((*sig)[0] != 'E' || ((*sig)[1] != 'd' && (*sig)[1] != 'D'))
        return fail("Die Signatur des Updates nutzt ein unbekanntes Verfahren.");
    s.vorab_gehasht = (*sig)[1] == 'D';
    std::copy_n(sig->begin() + 2, 8, s.schluessel_id.begin());
    std::copy_n(sig->begin() + 10, 64, s.signatur.begin());
    // Not trimmed: the global signature covers these exact bytes, so a lost blank would make it
    // fail.
    s.vertrauter_kommentar = std::string(z[2].substr(trusted.size()));
    std::copy_n(global->begin(), 64, s.global.begin());
    return s;
}

Result<void> datei_pruefen(std::filesystem::path const& pfad, MinisignSignatur const& signatur,
    MinisignSchluessel const& schluessel, std::uint64_t grenze)
{
    if (signatur.schluessel_id != schluessel.id)
        return fail("Die Signatur stammt von einem anderen Schlüssel.");
    std::ifstream datei(pfad, std::ios::binary);
    if (!datei)
        return fail("Das Update ließ sich nicht lesen.");
    std::string nachricht;
    if (signatur.vorab_gehasht) {
        std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
        if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_blake2b512(), nullptr) != 1)
            return fail("BLAKE2b-512 steht nicht zur Verfügung.");
        std::vector<char> puffer(1 << 16);
        // A file of 100000 bytes comes as 65536 and then 34464; the short read ends the loop but
        // still has to be hashed, hence `gcount`.
        while (datei) {
            datei.read(puffer.data(), static_cast<std::streamsize>(puffer.size()));
            if (datei.gcount() > 0)
                EVP_DigestUpdate(ctx.get(), puffer.data(), static_cast<std::size_t>(datei.gcount()));
        }
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int laenge = 0;
        if (EVP_DigestFinal_ex(ctx.get(), digest, &laenge) != 1)
            return fail("BLAKE2b-512 steht nicht zur Verfügung.");
        nachricht.assign(reinterpret_cast<char const*>(digest), laenge);
    } else {
        std::error_code fehler;
        // The size is asked before anything is read, since this branch holds the whole file in
        // memory. A file of exactly `grenze` bytes still passes.
        auto const groesse = std::filesystem::file_size(pfad, fehler);
        if (fehler || groesse > grenze)
            return fail("Das Update ist zu groß für eine Signatur ohne Hash.");
        nachricht.assign(std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>());
    }
    if (!ed25519_pruefen(schluessel.oeffentlich, signatur.signatur, nachricht))
        return fail("Die Signatur des Updates stimmt nicht.");
    // The first check says nothing about the trusted comment. Signing the signature bytes together
    // with it ties the comment to this one signature.
    std::string global_nachricht(reinterpret_cast<char const*>(signatur.signatur.data()), signatur.signatur.size());
    global_nachricht += signatur.vertrauter_kommentar;
    if (!ed25519_pruefen(schluessel.oeffentlich, signatur.global, global_nachricht))
        return fail("Die globale Signatur des Updates stimmt nicht.");
    return {};
}

} // namespace quonda_ai_lib::update
