// The updater: version order, the minisign checks, and a whole check-download-install against a fake release
// server, with its progress and its refusals.
#include "core/base64.hpp"
#include "core/child_process.hpp"
#include "shell/update/aktualisierer.hpp"
#include "shell/update/einstellungen.hpp"
#include "shell/update/minisign.hpp"
#include "shell/update/semver.hpp"
#include "support/fake_http_server.hpp"
#include "support/test_app.hpp"
#include "support/test_archive.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quonda_ai_lib {
namespace {

namespace fs = std::filesystem;
using namespace update;
using testing::FakeHttpServer;
using testing::FakeRequest;
using testing::FakeResponse;

// Reads the file as raw bytes, which archives and signatures need. A file that cannot be opened
// gives an empty string and no error, so a missing file shows up later as a failed comparison.
std::string lesen(fs::path const& p)
{
    std::ifstream f(p, std::ios::binary);
    return { std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>() };
}

// Replaces the whole content of the file. The stream is a temporary that is destroyed at the end
// of the statement, so the text is flushed and the file closed before the next line reads, signs
// or checks it.
void schreiben(fs::path const& p, std::string_view text)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

TEST(SemVer, OrdersReleasesPreReleasesAndIgnoresBuildMetadata)
{
    // Each row isolates one precedence rule. For "1.0.0-rc.10" against "1.0.0-rc.9" the
    // identifiers 10 and 9 compare as numbers and give 1, where a text comparison would see "1"
    // before "9" and give -1.
    struct Case {
        char const* what;
        char const* a;
        char const* b;
        int erwartet; // sign of a <=> b
    } const cases[] = {
        { "patch counts", "0.40.1", "0.40.0", 1 },
        { "numbers compare as numbers", "0.100.0", "0.99.0", 1 },
        { "a pre-release is below its release", "1.0.0-rc.1", "1.0.0", -1 },
        { "numeric identifiers compare numerically", "1.0.0-rc.10", "1.0.0-rc.9", 1 },
        { "numeric below alphanumeric", "1.0.0-1", "1.0.0-alpha", -1 },
        { "more identifiers rank higher", "1.0.0-alpha.1", "1.0.0-alpha", 1 },
        { "build metadata is ignored", "1.0.0+build.7", "1.0.0+other", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = semver_lesen(c.a);
        auto b = semver_lesen(c.b);
        // Both versions must parse before they are dereferenced below, so a failure here ends the
        // whole test and not just this row.
        ASSERT_TRUE(a && b);
        auto const o = semver_vergleich(*a, *b);
        // The comparison result is only tested against zero and folded to -1, 0 or 1, so that it
        // can be compared with the plain int of the table.
        EXPECT_EQ(o < 0 ? -1 : o > 0 ? 1 : 0, c.erwartet);
    }
}

TEST(SemVer, RefusesJunk)
{
    // The strings cover missing, extra and empty parts, leading zeros, a prefix letter,
    // surrounding blanks and a non-ASCII letter. The last one has the major number 2^64, one more
    // than an unsigned 64-bit integer holds, so it must be refused and not wrap round to 0.
    for (auto text : { "", "1.0", "v1.0.0", "01.0.0", "1.0.0-", "1.0.0-01", "1.0.0-a..b", "1.0.0+", " 1.0.0", "1.0.0 ",
             "1.0.0.0", "1.x.0", "1.0.0-ä", "18446744073709551616.0.0" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(semver_lesen(text));
    }
}

// A key pair and signatures made by minisign in a temporary folder.
class Signiert : public ::testing::Test {
protected:
    void SetUp() override
    {
        ordner_ = testing::make_home("quonda-update");
        neues_paar("a");
    }
    void TearDown() override { fs::remove_all(ordner_); }

    // Writes name.pub and name.key into the test folder. -W creates the secret key without a
    // password, so neither this call nor a later signing waits for input, and -f allows an
    // existing pair of that name to be replaced.
    void neues_paar(std::string const& name)
    {
        auto r = process::run_captured({ .argv = { "minisign", "-G", "-W", "-f", "-p", (ordner_ / (name + ".pub")).string(),
                                             "-s", (ordner_ / (name + ".key")).string() } });
        ASSERT_TRUE(r && r->status.success()) << "minisign is missing (scripts/setup installs it)";
    }

    // Signs `datei` with key `name`; `legacy` for the older "Ed" form.
    std::string signieren(fs::path const& datei, std::string const& name = "a", bool legacy = false)
    {
        // The signature file lies beside the signed file under a fixed name, so signing the same
        // file again overwrites it, even with another key. Callers therefore work with the
        // returned text and not with the file.
        auto const sig = fs::path(datei.string() + ".minisig");
        std::vector<std::string> argv = { "minisign", "-S", "-s", (ordner_ / (name + ".key")).string(), "-m", datei.string(),
            "-x", sig.string(), "-t", "quonda_ai 0.41.0" };
        // Position 2 is directly behind "minisign" and "-S", so the switch stands before the
        // options that take values and does not split one from its argument.
        if (legacy)
            argv.insert(argv.begin() + 2, "-l");
        auto r = process::run_captured({ .argv = argv });
        // A fatal assertion is not possible in a function that returns a value. A failed signing
        // is recorded here, and the test goes on with whatever the read below finds.
        EXPECT_TRUE(r && r->status.success());
        return lesen(sig);
    }

    // The text is the complete public key file: a comment line, then the key as a line of Base64.
    std::string schluessel(std::string const& name = "a") { return lesen(ordner_ / (name + ".pub")); }

    fs::path ordner_;
};

TEST_F(Signiert, BothSignatureFormsVerify)
{
    auto const datei = ordner_ / "archiv.tar.gz";
    schreiben(datei, "inhalt des updates");
    auto const k = schluessel_lesen(schluessel());
    ASSERT_TRUE(k);
    // The same file and key go through both forms. Only the way the content enters the signature
    // differs: "ED" signs a hash of the file, the legacy "Ed" signs the file itself, and
    // vorab_gehasht has to tell them apart.
    for (bool legacy : { false, true }) {
        SCOPED_TRACE(legacy ? "Ed" : "ED");
        auto const s = signatur_lesen(signieren(datei, "a", legacy));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->vorab_gehasht, !legacy);
        EXPECT_TRUE(datei_pruefen(datei, *s, *k, 1 << 20));
    }
    // The manifest carries the signature file whole in Base64; the key may come as its Base64 line alone.
    auto const in_base64 = signatur_lesen(base64_encode(signieren(datei)));
    // Drops everything up to and including the first line break, which leaves the Base64 line with
    // its own trailing line break.
    auto const zeile = schluessel().substr(schluessel().find('\n') + 1);
    ASSERT_TRUE(in_base64);
    EXPECT_TRUE(datei_pruefen(datei, *in_base64, *schluessel_lesen(zeile), 1 << 20));
}

TEST_F(Signiert, EveryTamperingFails)
{
    auto const datei = ordner_ / "archiv.tar.gz";
    schreiben(datei, "inhalt des updates");
    auto const text = signieren(datei);
    // The key is read before the second pair is made and stays key "a" for all cases. The
    // signature by "b" below is thus well formed but carries a key id that does not match.
    auto const k = *schluessel_lesen(schluessel());
    neues_paar("b");
    auto const fremd = signieren(datei, "b");

    // Splits a signature file into its four lines: 0 the untrusted comment, 1 the signature, 2 the
    // trusted comment, 3 the global signature. The lambda after it joins them again with a line
    // break behind each, so a single line can be changed while the rest stays as minisign wrote
    // it.
    auto zeilen = [](std::string const& t) {
        std::vector<std::string> z;
        std::istringstream in(t);
        for (std::string l; std::getline(in, l);)
            z.push_back(l);
        return z;
    };
    auto zusammen = [](std::vector<std::string> const& z) {
        std::string t;
        for (auto const& l : z)
            t += l + "\n";
        return t;
    };
    auto global_gekippt = zeilen(text);
    // The bit is flipped in the decoded bytes and the result encoded again. The line keeps its
    // length and remains valid Base64, so the refusal has to come from the cryptographic check and
    // not from the parser.
    auto roh = *base64_decode(global_gekippt[3]);
    roh[10] ^= 1;
    global_gekippt[3] = base64_encode(roh);
    auto kommentar = zeilen(text);
    // The global signature covers the trusted comment as well as the signature. Appending text
    // here therefore breaks the global check, although the signature of the file still fits.
    kommentar[2] += " (bearbeitet)";

    struct Case {
        char const* what;
        std::string signatur;
        bool datei_kippen;
        char const* fehler;
    } const cases[] = {
        { "a flipped byte of the file", text, true, "Die Signatur des Updates stimmt nicht." },
        { "another key id", fremd, false, "Die Signatur stammt von einem anderen Schlüssel." },
        { "an edited trusted comment", zusammen(kommentar), false, "Die globale Signatur des Updates stimmt nicht." },
        { "a bad global signature", zusammen(global_gekippt), false, "Die globale Signatur des Updates stimmt nicht." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const pfad = ordner_ / "pruefling";
        auto inhalt = lesen(datei);
        // Changes one bit without changing the length: index 3 of "inhalt des updates" is the "a",
        // 0x61, which becomes 0x60.
        if (c.datei_kippen)
            inhalt[3] ^= 1;
        schreiben(pfad, inhalt);
        auto const s = signatur_lesen(c.signatur);
        // All four manipulated signatures must still parse. Otherwise the test would show a
        // refusal by signatur_lesen and say nothing about datei_pruefen.
        ASSERT_TRUE(s);
        auto const r = datei_pruefen(pfad, *s, k, 1 << 20);
        ASSERT_FALSE(r);
        // The exact message is compared, because it tells which of the checks refused. A bare
        // failure could come from the wrong one.
        EXPECT_EQ(r.error(), c.fehler);
    }
}

// A release server: the manifest at "/latest.json", the archive at "/quonda_ai.tar.gz", with or without its
// length.
class Aktualisieren : public Signiert {
protected:
    // The order matters: the base class makes the key before the archive is signed, and the server
    // must be running before setzen asks it for its address. The target gets a known old content,
    // so each test can tell whether it was replaced.
    void SetUp() override
    {
        Signiert::SetUp();
        programm_ordner_ = ordner_ / "bin";
        fs::create_directories(programm_ordner_);
        ziel_ = programm_ordner_ / "quonda_ai";
        schreiben(ziel_, "alte fassung");
        auto const archiv = ordner_ / "quonda_ai.tar.gz";
        testing::write_archive(archiv, testing::ArchiveFormat::TarGz,
            { { .name = "quonda_ai", .content = std::string(200000, 'n'), .mode = 0755 } });
        archiv_ = lesen(archiv);
        signatur_ = signieren(archiv);
        server_.emplace([this](FakeRequest const& r, FakeResponse& a) { antworten(r, a); });
        setzen(ziel_);
    }
    void TearDown() override
    {
        // The server goes first, since its handler reads members of this fixture. The permissions
        // are restored further down because one test takes write access from the folder, and its
        // content could not be removed without it.
        server_.reset();
        update_einstellungen_setzen({});
        chmod(programm_ordner_.c_str(), 0755);
        Signiert::TearDown();
    }

    // Points the updater at the fake server and at the given target, with public key "a".
    // nur_https is switched off because the fake server is reached over plain HTTP. A call
    // replaces the earlier settings as a whole.
    void setzen(fs::path const& ziel)
    {
        update_einstellungen_setzen({ .adresse = server_->url("/latest.json"), .oeffentlicher_schluessel = schluessel(),
            .download_seite = "https://quonda.example/download", .nur_https = false, .ziel = ziel });
    }

    // The answers are built from the members at the time of the request. A test changes the
    // release by assigning version_, signatur_ or mit_laenge_ before its next check, without
    // restarting the server.
    void antworten(FakeRequest const& r, FakeResponse& a)
    {
        if (r.target == "/latest.json") {
            ordered_json m = { { "version", version_ }, { "notes", "Neue Inseln" }, { "pub_date", "2026-12-01T10:00:00Z" },
                { "platforms", { { "linux-x86_64", { { "url", server_->url("/quonda_ai.tar.gz") }, { "signature", base64_encode(signatur_) } } } } } };
            a.send(200, "OK", m.dump());
            return;
        }
        if (r.target == "/quonda_ai.tar.gz") {
            if (mit_laenge_) {
                a.send(200, "OK", archiv_);
                return;
            }
            // Without a length the archive goes out in chunks of 7000 bytes. substr cuts the last
            // piece to what is left, and the closing empty chunk tells the client that the body is
            // complete.
            a.head(200, "OK", { { "Transfer-Encoding", "chunked" } });
            for (std::size_t i = 0; i < archiv_.size(); i += 7000)
                a.chunk(std::string_view(archiv_).substr(i, 7000));
            a.last_chunk();
            return;
        }
        a.send(404, "Not Found", "");
    }

    // Runs the whole path as a client would: the check stores its offer in angebote_ and answers
    // with a "rid", and the install finds the offer by that id. Errors of either step are passed
    // on, and the reports are collected in the order they arrive.
    Result<void> einspielen(std::vector<ordered_json>& berichte)
    {
        auto const gefunden = pruefen(angebote_, "0.40.0");
        if (!gefunden)
            return fail(gefunden.error());
        // The first line records the failure, the second leaves the function, because "rid" cannot
        // be read from a null answer.
        EXPECT_FALSE(gefunden->is_null());
        if (gefunden->is_null())
            return fail("kein Update");
        return herunterladen_und_einspielen(angebote_, (*gefunden)["rid"].get<std::uint64_t>(),
            [&](ordered_json const& b) { berichte.push_back(b); });
    }

    std::size_t archiv_anfragen()
    {
        std::size_t n = 0;
        // The comparison adds 1 for a request of the archive and 0 for others, so requests for the
        // manifest do not count.
        for (auto const& r : server_->requests())
            n += r.target == "/quonda_ai.tar.gz";
        return n;
    }

    fs::path programm_ordner_;
    fs::path ziel_;
    std::string archiv_;
    std::string signatur_;
    std::string version_ = "0.41.0";
    bool mit_laenge_ = true;
    Angebote angebote_;
    std::optional<FakeHttpServer> server_;
};

TEST_F(Aktualisieren, CheckAnswersTheOfferOrNothing)
{
    auto const gefunden = pruefen(angebote_, "0.40.0");
    ASSERT_TRUE(gefunden) << gefunden.error();
    EXPECT_EQ((*gefunden)["version"], "0.41.0");
    EXPECT_EQ((*gefunden)["currentVersion"], "0.40.0");
    EXPECT_EQ((*gefunden)["date"], "2026-12-01T10:00:00Z");
    EXPECT_EQ((*gefunden)["body"], "Neue Inseln");
    EXPECT_EQ((*gefunden)["downloadPage"], "https://quonda.example/download");

    struct Case {
        char const* what;
        std::string version;
    } const keins[] = { { "the same version", "0.40.0" }, { "an older one", "0.39.9" }, { "a pre-release of it", "0.40.0-rc.1" } };
    // With 0.40.0 installed, none of these versions is newer. The check has to succeed with null,
    // since "no update" is an ordinary answer and not an error.
    for (auto const& c : keins) {
        SCOPED_TRACE(c.what);
        version_ = c.version;
        auto const r = pruefen(angebote_, "0.40.0");
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->is_null());
    }

    // A version that does not parse is an error, unlike an older one, which gives null.
    version_ = "neu";
    EXPECT_FALSE(pruefen(angebote_, "0.40.0"));

    // The count is kept to show that the two refusals below happen before anything is sent.
    auto const anfragen = server_->requests().size();
    update_einstellungen_setzen({});
    auto const ohne_adresse = pruefen(angebote_, "0.40.0");
    ASSERT_FALSE(ohne_adresse);
    EXPECT_EQ(ohne_adresse.error(), kein_server);
    EXPECT_EQ(server_->requests().size(), anfragen);

    // Only the address is given here, so nur_https keeps its default, and the plain HTTP address
    // that the other tests use is refused.
    update_einstellungen_setzen({ .adresse = server_->url("/latest.json") });
    auto const im_klaren = pruefen(angebote_, "0.40.0");
    ASSERT_FALSE(im_klaren);
    EXPECT_EQ(im_klaren.error(), "Die Update-Adresse muss mit https:// beginnen.");
    EXPECT_EQ(server_->requests().size(), anfragen);
}

TEST_F(Aktualisieren, InstallsWithProgressWithAndWithoutLength)
{
    for (bool laenge : { true, false }) {
        SCOPED_TRACE(laenge ? "with Content-Length" : "chunked");
        mit_laenge_ = laenge;
        // The first round has already installed the new program. Without this reset the second
        // round could pass without installing anything.
        schreiben(ziel_, "alte fassung");
        std::vector<ordered_json> berichte;
        auto const r = einspielen(berichte);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(lesen(ziel_), std::string(200000, 'n'));
        // The placeholder was created as an ordinary file without execute permission, so in the
        // first round the bit can only come from the installation.
        EXPECT_TRUE((fs::status(ziel_).permissions() & fs::perms::owner_exec) != fs::perms::none);
        // The least possible sequence is Started, one Progress and Finished. It also guarantees
        // that front, back and the range between them exist for the checks below.
        ASSERT_GE(berichte.size(), 3u);
        EXPECT_EQ(berichte.front()["event"], "Started");
        EXPECT_EQ(berichte.front()["data"].contains("contentLength"), laenge);
        if (laenge)
            EXPECT_EQ(berichte.front()["data"]["contentLength"], archiv_.size());
        EXPECT_EQ(berichte.back(), ordered_json({ { "event", "Finished" } }));
        std::uint64_t summe = 0;
        // Skips the first and the last report. The chunk lengths in between add up to the size of
        // the compressed archive that was transferred, not to the 200000 bytes of the unpacked
        // program.
        for (std::size_t i = 1; i + 1 < berichte.size(); ++i) {
            EXPECT_EQ(berichte[i]["event"], "Progress");
            summe += berichte[i]["data"]["chunkLength"].get<std::uint64_t>();
        }
        EXPECT_EQ(summe, archiv_.size());
        // Nothing of the attempt is left beside the program.
        EXPECT_EQ(std::distance(fs::directory_iterator(programm_ordner_), fs::directory_iterator()), 1);
    }
}

TEST_F(Aktualisieren, ABadSignatureLeavesTheProgramAlone)
{
    auto roh = signatur_;
    // The searched text is 18 characters long, so offset 21 is the fourth character of "quonda_ai
    // 0.41.0", and the "n" becomes an "o". The leading line break keeps the search from matching
    // inside "untrusted comment: " on the first line.
    roh[roh.find("\ntrusted comment: ") + 21] ^= 1; // inside the trusted comment itself
    signatur_ = roh;
    std::vector<ordered_json> berichte;
    auto const r = einspielen(berichte);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Die globale Signatur des Updates stimmt nicht.");
    EXPECT_EQ(lesen(ziel_), "alte fassung");
    EXPECT_EQ(std::distance(fs::directory_iterator(programm_ordner_), fs::directory_iterator()), 1);
    // Reports exist because the download runs before the signature is refused, but the last one
    // must not claim success.
    ASSERT_FALSE(berichte.empty());
    EXPECT_NE(berichte.back()["event"], "Finished");
}

TEST_F(Aktualisieren, ARefusedTargetFailsBeforeDownloading)
{
    // NB: root may write anywhere its file system allows; /proc/sys/kernel is read-only even for root.
    fs::path ziel = ziel_;
    // Other users lose write access to the program folder instead. The old program in it can still
    // be read for the last check, and TearDown gives the access back.
    if (::geteuid() == 0)
        ziel = "/proc/sys/kernel/quonda_ai";
    else
        ::chmod(programm_ordner_.c_str(), 0555);
    setzen(ziel);
    std::vector<ordered_json> berichte;
    auto const r = einspielen(berichte);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("Paketverwaltung"), std::string::npos) << r.error();
    // The manifest was fetched, since einspielen checks first. That the archive was not requested
    // shows that the target is tested before the download and not only when the file is replaced.
    EXPECT_EQ(archiv_anfragen(), 0u);
    EXPECT_TRUE(berichte.empty());
    EXPECT_EQ(lesen(ziel_), "alte fassung");
}

} // namespace
} // namespace quonda_ai_lib
