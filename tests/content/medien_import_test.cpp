// Media import and the file readers: folders and names per area, the extension rule, refused ids, strict
// Base64 and PDF text.
#include "content/medien/import.hpp"
#include "content/medien/lesen.hpp"
#include "content/medien/texte.hpp"
#include "support/test_app.hpp"
#include "vault/profil/profil.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
namespace fs = std::filesystem;

namespace {

// Parent folders are created on demand, so a test can place a source in a folder that does not
// exist yet.
void schreiben(fs::path const& pfad, std::string const& inhalt)
{
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

std::string lesen(fs::path const& pfad)
{
    std::ifstream datei(pfad, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(datei)), std::istreambuf_iterator<char>());
}

// A PDF of one page per text, with a correct cross-reference table.
std::string pdf(std::vector<std::string> const& seiten)
{
    // PDF object n is stored at index n-1, so the order of the push_back calls fixes the numbers
    // that the texts refer to: 1 is the catalog, 2 the page tree, 3 the font. From 4 on, each page
    // is followed by its content stream.
    std::vector<std::string> objekte;
    std::string kinder;
    int const erste_seite = 4;
    // Page i is object 4 + 2i, so two pages give "4 0 R 6 0 R ".
    for (std::size_t i = 0; i < seiten.size(); ++i)
        kinder += std::to_string(erste_seite + 2 * i) + " 0 R ";
    objekte.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objekte.push_back("<< /Type /Pages /Kids [" + kinder + "] /Count " + std::to_string(seiten.size()) + " >>");
    objekte.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (std::size_t i = 0; i < seiten.size(); ++i) {
        // The text goes into a PDF string literal without escaping, so it must not contain
        // backslashes or unbalanced parentheses.
        std::string const strom = "BT /F1 24 Tf 72 700 Td (" + seiten[i] + ") Tj ET";
        objekte.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                          "/Contents "
            + std::to_string(erste_seite + 2 * i + 1) + " 0 R >>");
        // The length counts the bytes of the stream alone; the line breaks after "stream" and
        // before "endstream" are not part of it.
        objekte.push_back("<< /Length " + std::to_string(strom.size()) + " >>\nstream\n" + strom + "\nendstream");
    }
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> stellen;
    for (std::size_t i = 0; i < objekte.size(); ++i) {
        // Taken before the object is appended, so it is the byte offset at which "n 0 obj" begins.
        // The first one is 9, the length of the header line.
        stellen.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objekte[i] + "\nendobj\n";
    }
    std::size_t const xref = out.size();
    // The table also counts entry 0, the head of the free list, hence the plus one: two pages make
    // 7 objects and the line "0 8".
    out += "xref\n0 " + std::to_string(objekte.size() + 1) + "\n0000000000 65535 f \n";
    for (auto stelle : stellen) {
        char zeile[32];
        // A cross-reference entry is exactly 20 bytes, which is why there is a blank before the
        // line break: 10 digits, a blank, 5 digits, a blank, the n, a blank and the newline. The
        // buffer holds that and the terminating zero.
        std::snprintf(zeile, sizeof zeile, "%010zu 00000 n \n", stelle);
        out += zeile;
    }
    out += "trailer\n<< /Size " + std::to_string(objekte.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

TEST(MedienImport, CopiesIntoTheAreasFolderWithAClockNameAndTheExtensionRule)
{
    struct Case {
        char const* what;
        char const* befehl;
        char const* node;
        char const* quelle;
        char const* muster; // relative to the data folder
    };
    // The extension comes from the last dot and is lower-cased: ton.tar.OGG gives .ogg. Without
    // one, the command decides, png for a picture and mp4 for a medium. A trailing dot counts as
    // an extension that is empty, so the new name ends in a dot too, whereas the dot that begins a
    // hidden file's name does not count.
    Case const cases[] = {
        { "an upper-case extension is lower-cased", "import_image", "insel-1", "Urlaub.JPG", R"(images/insel-1/img_[1-9][0-9]{18}\.jpg)" },
        { "no extension: a picture becomes png", "import_image", "insel-1", "scan", R"(images/insel-1/img_[0-9]{19}\.png)" },
        { "no extension: a medium becomes mp4", "import_media", "insel-1", "clip", R"(media/insel-1/media_[0-9]{19}\.mp4)" },
        { "a name ending in a dot keeps the empty extension", "import_image", "pool", "bild.", R"(images/pool/img_[0-9]{19}\.)" },
        { "only the last extension counts", "import_media", "n7", "ton.tar.OGG", R"(media/n7/media_[0-9]{19}\.ogg)" },
        { "a leading dot is no extension", "import_image", "pool", ".versteckt", R"(images/pool/img_[0-9]{19}\.png)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        auto const daten = profil::datenordner(t.app()).value();
        auto const quelle = t.home() / "quelle" / c.quelle;
        schreiben(quelle, std::string("inhalt von ") + c.quelle);
        auto answer = t.call(c.befehl, { { "nodeId", c.node }, { "src", quelle.string() } });
        ASSERT_TRUE(answer) << answer.error();
        fs::path const neu = answer->get<std::string>();
        // regex_match must cover the whole relative path, so an extra folder or suffix fails. A
        // file outside the data folder would start with ".." and fail as well.
        EXPECT_TRUE(std::regex_match(neu.lexically_relative(daten).string(), std::regex(c.muster)))
            << neu.string();
        EXPECT_EQ(lesen(neu), std::string("inhalt von ") + c.quelle);
        EXPECT_TRUE(fs::exists(quelle)) << "the source stays";
    }
}

TEST(MedienImport, ALinkToAFileIsImportedAndNoFileIsNotFound)
{
    TestApp t;
    auto const ziel = t.home() / "echt.webp";
    schreiben(ziel, "bild");
    // The link and its target share the extension .webp, so this test leaves open which of the two
    // names supplies it. What it fixes is that the content is that of the target.
    fs::create_symlink(ziel, t.home() / "verweis.webp");
    auto verlinkt = t.call("import_image", { { "nodeId", "pool" }, { "src", (t.home() / "verweis.webp").string() } });
    ASSERT_TRUE(verlinkt) << verlinkt.error();
    EXPECT_TRUE(verlinkt->get<std::string>().ends_with(".webp"));
    EXPECT_EQ(lesen(verlinkt->get<std::string>()), "bild");

    // The first source exists but is a folder. It must get the same message as a path that does
    // not exist.
    for (auto const& quelle : { t.home().string(), (t.home() / "fehlt.png").string() }) {
        SCOPED_TRACE(quelle);
        for (auto const* befehl : { "import_image", "import_media" }) {
            auto answer = t.call(befehl, { { "nodeId", "pool" }, { "src", quelle } });
            ASSERT_FALSE(answer);
            EXPECT_EQ(answer.error(), "Datei nicht gefunden.");
        }
    }
}

TEST(MedienImport, ABadNodeIdIsRefusedAndNothingIsWritten)
{
    TestApp t;
    auto const daten = profil::datenordner(t.app()).value();
    auto const quelle = t.home() / "a.png";
    schreiben(quelle, "x");
    struct Case {
        char const* what;
        std::string node;
    };
    // Each value would lead away from a single folder directly below images or media. The NUL case
    // needs the explicit length, as the literal would otherwise end after the a.
    Case const cases[] = {
        { "empty", "" },
        { "the folder itself", "." },
        { "the parent", ".." },
        { "a path", "a/b" },
        { "a NUL character", std::string("a\0b", 3) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The list needs one tuple type throughout, hence the explicit std::string around the
        // Base64 text. The source file exists and "eA==" decodes to x, so the node id is the only
        // reason left to refuse.
        for (auto const& [befehl, schluessel, wert] : {
                 std::tuple { "import_image", "src", quelle.string() },
                 std::tuple { "import_media", "src", quelle.string() },
                 std::tuple { "import_image_bytes", "base64Png", std::string("eA==") },
             }) {
            auto answer = t.call(befehl, { { "nodeId", c.node }, { schluessel, wert } });
            ASSERT_FALSE(answer) << befehl;
            EXPECT_EQ(answer.error(), medien::texte::knoten_ungueltig);
        }
        // Checked after every case although the app is shared: neither area folder may appear at
        // any time, not even an empty one.
        EXPECT_FALSE(fs::exists(daten / "images"));
        EXPECT_FALSE(fs::exists(daten / "media"));
    }
}

TEST(MedienImport, BytesAreDecodedStrictlyAndWrittenUnchecked)
{
    struct Case {
        char const* what;
        std::string base64;
        std::optional<std::string> bytes; // none: refused with the decoder's message
        char const* meldung;
    };
    // Decoding is strict, but the result is not tested for a PNG signature, unlike a character's
    // pose picture. In "aGFsbG9=" the 9 stands for 61, binary 111101, and its last two bits fall
    // outside the five decoded bytes; they must be zero, hence symbol 57 at offset 6. The valid
    // form ends in 8, which is 60.
    Case const cases[] = {
        { "bytes that are no PNG are written all the same", "aGFsbG8=", "hallo", "" },
        { "empty text writes an empty file", "", "", "" },
        { "a stray blank", "aGFs bG8=", std::nullopt, "Invalid symbol 32, offset 4." },
        { "missing padding", "aGFsbG8", std::nullopt, "Invalid padding" },
        { "non-zero trailing bits", "aGFsbG9=", std::nullopt, "Invalid last symbol 57, offset 6." },
        { "a data: prefix", "data:image/png;base64,aGFsbG8=", std::nullopt, "Invalid symbol 58, offset 4." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new app per case, because the check that no images folder exists would fail after an
        // earlier case had written one.
        TestApp t;
        auto const daten = profil::datenordner(t.app()).value();
        auto answer = t.call("import_image_bytes", { { "nodeId", "insel" }, { "base64Png", c.base64 } });
        if (!c.bytes) {
            ASSERT_FALSE(answer);
            EXPECT_EQ(answer.error(), c.meldung);
            EXPECT_FALSE(fs::exists(daten / "images"));
            continue;
        }
        ASSERT_TRUE(answer) << answer.error();
        fs::path const neu = answer->get<std::string>();
        // The extension is png whatever the bytes are, since this command gets no source name to
        // take it from.
        EXPECT_TRUE(std::regex_match(neu.lexically_relative(daten).string(),
            std::regex(R"(images/insel/img_[0-9]{19}\.png)")));
        EXPECT_EQ(lesen(neu), *c.bytes);
    }
}

TEST(MedienLesen, AFileComesBackAsBase64)
{
    TestApp t;
    struct Case {
        char const* what;
        std::string inhalt;
        char const* base64;
    };
    // The zero byte needs the explicit length of 6. Those six bytes fill two groups of three and
    // so encode without padding, and the slash at the end shows the standard alphabet rather than
    // the URL-safe one. One byte needs two padding characters.
    Case const cases[] = {
        { "an empty file is the empty text", "", "" },
        { "bytes are padded", std::string("\x89PNG\0\xff", 6), "iVBORwD/" },
        { "one byte", "a", "YQ==" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        schreiben(t.home() / "datei", c.inhalt);
        auto answer = t.call("read_image_base64", { { "path", (t.home() / "datei").string() } });
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(*answer, ordered_json(c.base64));
    }
    auto fehlt = t.call("read_image_base64", { { "path", (t.home() / "fehlt").string() } });
    ASSERT_FALSE(fehlt);
    EXPECT_EQ(fehlt.error(), "No such file or directory (os error 2)");
}

TEST(MedienLesen, PdfTextComesInPageOrderAndOtherFilesAreRefused)
{
    TestApp t;
    // The page texts differ in their last word, so each can be found on its own.
    schreiben(t.home() / "zwei.pdf", pdf({ "Seite eins", "Seite zwei" }));
    auto answer = t.call("read_pdf_text", { { "path", (t.home() / "zwei.pdf").string() } });
    ASSERT_TRUE(answer) << answer.error();
    auto const text = answer->get<std::string>();
    // The positions are compared instead of the whole text, which leaves the extraction free in
    // how it separates the pages.
    auto const eins = text.find("Seite eins");
    auto const zwei = text.find("Seite zwei");
    ASSERT_NE(eins, std::string::npos) << text;
    ASSERT_NE(zwei, std::string::npos) << text;
    EXPECT_LT(eins, zwei);

    struct Case {
        char const* what;
        std::string inhalt;
    };
    // The last case has a valid header, so recognising the first bytes is not enough; the document
    // itself has to load.
    Case const cases[] = {
        { "a text file", "kein PDF, nur Text" },
        { "an empty file", "" },
        { "a PDF cut off after its header", "%PDF-1.4\n1 0 obj\n<<" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        schreiben(t.home() / "falsch.pdf", c.inhalt);
        auto falsch = t.call("read_pdf_text", { { "path", (t.home() / "falsch.pdf").string() } });
        ASSERT_FALSE(falsch);
        EXPECT_EQ(falsch.error(), std::string("PDF konnte nicht gelesen werden: ") + medien::texte::pdf_kein_dokument);
    }
    // A file that cannot be read returns the plain system text without the PDF prefix, which sets
    // it apart from a file that was read but is no document.
    auto fehlt = t.call("read_pdf_text", { { "path", (t.home() / "fehlt.pdf").string() } });
    ASSERT_FALSE(fehlt);
    EXPECT_EQ(fehlt.error(), "No such file or directory (os error 2)");
}
