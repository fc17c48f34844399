// A bounded fuzz run over the sync request head reader: random bytes and mutated requests, deterministic by
// seed, with properties that must hold for every input.
#include "desktop/sync/anfrage.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace quonda_ai_lib::sync;

namespace {

// Turns each lower-case letter into its capital with even odds. Digits, hyphens, colons and
// capitals stay, so a header name keeps its meaning and only its case varies.
std::string gemischt(std::mt19937_64& zufall, std::string text)
{
    for (auto& c : text) {
        if (c >= 'a' && c <= 'z' && zufall() % 2)
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// A well-formed head with random letter case, blanks and prefixes, and the token and length it carries.
struct Erzeugt {
    std::string kopf;
    std::string token;
    std::uint64_t laenge;
};

Erzeugt wohlgeformt(std::mt19937_64& zufall)
{
    // The alphabet has no white space, so trimming can never shorten a generated token and the
    // comparison with `token` stays exact.
    static std::string const zeichen = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.~+/=";
    static std::string const leer[] = { "", " ", "  ", "\t" };
    std::string token;
    for (auto n = 1 + zufall() % 40; n > 0; --n)
        token += zeichen[zufall() % zeichen.size()];
    // One length in four is drawn from the whole 64-bit range, to reach the largest values the
    // reader must still take; the others are below 100,000.
    std::uint64_t laenge = zufall() % 4 == 0 ? zufall() : zufall() % 100000;
    std::string bearer;
    for (auto n = zufall() % 3; n > 0; --n)
        bearer += "Bearer ";
    bearer += leer[zufall() % 4];
    std::string kopf = "POST /sync HTTP/1.1\r\nHost: x\r\n";
    kopf += gemischt(zufall, "authorization:") + leer[zufall() % 4] + bearer + token + leer[zufall() % 4] + "\r\n";
    kopf += gemischt(zufall, "content-length:") + leer[zufall() % 4] + (zufall() % 2 ? "+" : "") + std::to_string(laenge)
        + leer[zufall() % 4] + "\r\n\r\n";
    return { kopf, token, laenge };
}

// Applies up to 7 random edits: overwrite a byte, erase 1 to 4 bytes, insert a byte or insert a
// line break. It stops once the text is empty, because a position modulo 0 is undefined.
std::string verdorben(std::mt19937_64& zufall, std::string text)
{
    for (auto n = zufall() % 8; n > 0 && !text.empty(); --n) {
        auto stelle = zufall() % text.size();
        switch (zufall() % 4) {
        case 0: text[stelle] = static_cast<char>(zufall()); break;
        case 1: text.erase(stelle, 1 + zufall() % 4); break;
        case 2: text.insert(stelle, 1, static_cast<char>(zufall())); break;
        default: text.insert(stelle, "\r\n"); break;
        }
    }
    return text;
}

} // namespace

TEST(SyncKopfFuzz, WellFormedHeadsAreReadWhateverTheirCaseAndBlanks)
{
    std::mt19937_64 zufall(47821);
    for (int i = 0; i < 20000; ++i) {
        auto e = wohlgeformt(zufall);
        auto ende = kopf_ende(e.kopf);
        // The generated head ends with its only blank line, so the end found must be its full
        // size.
        ASSERT_EQ(ende, e.kopf.size()) << e.kopf;
        auto kopf = kopf_zerlegen(e.kopf);
        ASSERT_EQ(kopf.anfragezeile, "POST /sync HTTP/1.1");
        ASSERT_EQ(kopf.token, e.token) << e.kopf;
        ASSERT_EQ(kopf.laenge, e.laenge) << e.kopf;
    }
}

TEST(SyncKopfFuzz, AnyBytesAreReadWithoutFaultAndKeepTheReadersPromises)
{
    std::mt19937_64 zufall(20260);
    for (int i = 0; i < 100000; ++i) {
        std::string eingabe;
        if (i % 2 == 0) {
            eingabe = verdorben(zufall, wohlgeformt(zufall).kopf);
        } else {
            eingabe.resize(zufall() % 300);
            // About one byte in four comes from CR, LF, colon and space, as evenly random bytes
            // would hardly ever form a line or a header.
            for (auto& c : eingabe)
                c = static_cast<char>(zufall() % 4 == 0 ? "\r\n: "[zufall() % 4] : zufall());
        }
        auto ende = kopf_ende(eingabe);
        if (ende) {
            ASSERT_LE(*ende, eingabe.size());
            // The end lies just behind the first blank line: for "a\r\n\r\nb" it is 5 and the
            // blank line starts at 1. An end below 4 would make the subtraction wrap.
            ASSERT_EQ(eingabe.substr(*ende - 4, 4), "\r\n\r\n");
            ASSERT_EQ(eingabe.find("\r\n\r\n"), *ende - 4);
        } else {
            ASSERT_EQ(eingabe.find("\r\n\r\n"), std::string::npos);
        }
        auto kopf = kopf_zerlegen(eingabe.substr(0, ende.value_or(eingabe.size())));
        ASSERT_EQ(kopf.anfragezeile.find('\n'), std::string::npos);
        ASSERT_EQ(kopf.token.find('\n'), std::string::npos);
        if (!kopf.token.empty()) {
            ASSERT_EQ(std::string(" \t").find(kopf.token.front()), std::string::npos);
            ASSERT_EQ(std::string(" \t").find(kopf.token.back()), std::string::npos);
        }
        // A token matches itself unless it is empty: a request without a token must never pass.
        ASSERT_EQ(token_passt(kopf.token, kopf.token), !kopf.token.empty());
    }
}
