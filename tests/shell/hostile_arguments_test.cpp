// Commands that take a path or outside data, given hostile values (a folder, a pipe, a missing file, a link
// out of the data folder, an empty file, a cut-off PDF, a path with a NUL byte, a name that climbs out of its
// folder): each answers its own text or a value in time, never an internal error, and the command thread
// goes on serving.
#include "shell/scratch_files.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using namespace std::chrono_literals;

namespace {

std::string outcome(Answer const& answer)
{
    if (!answer)
        return answer.error();
    return answer->is_null() ? "null" : "(resolved with " + answer->dump() + ")";
}

constexpr char const* ordner_fehler = "Is a directory (os error 21)";
constexpr char const* ungueltig = "Invalid argument (os error 22)";
constexpr char const* fehlt = "No such file or directory (os error 2)";
constexpr char const* pdf_fehler = "PDF konnte nicht gelesen werden: ";
// Any answer but an internal error.
constexpr char const* beliebig = "";

} // namespace

TEST(HostileArguments, EveryPathTakingCommandAnswersItsOwnTextInTimeAndTheThreadGoesOn)
{
    TestApp t;
    auto const home = t.home();
    std::filesystem::create_directories(home / "ordner");
    ASSERT_EQ(::mkfifo((home / "pipe").c_str(), 0600), 0);
    put_file(home / "aussen.txt", "draussen");
    std::filesystem::create_symlink(home / "aussen.txt", home / "link");
    put_file(home / "leer", "");
    put_file(home / "kaputt.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R");
    std::string const ordner = (home / "ordner").string();
    std::string const pipe = (home / "pipe").string();
    std::string const fehlend = (home / "fehlt").string();
    std::string const link = (home / "link").string();
    std::string const leer = (home / "leer").string();
    // Cut at its NUL, this would name the empty file and read as success.
    std::string const mit_nul = leer + std::string(1, '\0') + "/weg";
    std::string const kopie = (home / "kopie").string();

    struct Case {
        char const* what;
        char const* cmd;
        json args;
        std::string answer; // the exact answer, a prefix ending in ": ", or `beliebig`
    };
    Case const cases[] = {
        { "read_image_base64: a folder", "read_image_base64", { { "path", ordner } }, ordner_fehler },
        { "read_image_base64: a pipe", "read_image_base64", { { "path", pipe } }, ungueltig },
        { "read_image_base64: a missing file", "read_image_base64", { { "path", fehlend } }, fehlt },
        { "read_image_base64: a link out of the data folder", "read_image_base64", { { "path", link } },
            "(resolved with \"ZHJhdXNzZW4=\")" },
        { "read_image_base64: an empty file", "read_image_base64", { { "path", leer } }, "(resolved with \"\")" },
        { "read_image_base64: a NUL byte", "read_image_base64", { { "path", mit_nul } }, ungueltig },
        { "read_pdf_text: a folder", "read_pdf_text", { { "path", ordner } }, ordner_fehler },
        { "read_pdf_text: a pipe", "read_pdf_text", { { "path", pipe } }, ungueltig },
        { "read_pdf_text: a missing file", "read_pdf_text", { { "path", fehlend } }, fehlt },
        { "read_pdf_text: an empty file", "read_pdf_text", { { "path", leer } }, pdf_fehler },
        { "read_pdf_text: a cut-off PDF", "read_pdf_text", { { "path", (home / "kaputt.pdf").string() } }, pdf_fehler },
        { "read_pdf_text: a NUL byte", "read_pdf_text", { { "path", mit_nul } }, ungueltig },
        { "import_image: a folder", "import_image", { { "nodeId", "pool" }, { "src", ordner } }, "Datei nicht gefunden." },
        { "import_image: a pipe", "import_image", { { "nodeId", "pool" }, { "src", pipe } }, "Datei nicht gefunden." },
        { "import_image: a NUL byte", "import_image", { { "nodeId", "pool" }, { "src", mit_nul } }, "Datei nicht gefunden." },
        { "import_media: a pipe", "import_media", { { "nodeId", "pool" }, { "src", pipe } }, "Datei nicht gefunden." },
        { "import_media: a NUL byte", "import_media", { { "nodeId", "pool" }, { "src", mit_nul } }, "Datei nicht gefunden." },
        { "copy_file: a folder", "copy_file", { { "src", ordner }, { "dest", kopie } }, ordner_fehler },
        { "copy_file: a pipe", "copy_file", { { "src", pipe }, { "dest", kopie } }, ungueltig },
        { "copy_file: a missing file", "copy_file", { { "src", fehlend }, { "dest", kopie } }, fehlt },
        { "copy_file: a NUL byte in the source", "copy_file", { { "src", mit_nul }, { "dest", kopie } }, ungueltig },
        { "copy_file: a NUL byte in the destination", "copy_file", { { "src", leer }, { "dest", kopie + std::string(1, '\0') } },
            ungueltig },
        { "write_text_file: a folder", "write_text_file", { { "path", ordner }, { "content", "x" } }, ordner_fehler },
        { "write_text_file: a NUL byte", "write_text_file", { { "path", mit_nul }, { "content", "x" } }, ungueltig },
        { "figur_importieren: a folder", "figur_importieren", { { "quelle", ordner } }, ordner_fehler },
        { "figur_importieren: a pipe", "figur_importieren", { { "quelle", pipe } }, ungueltig },
        { "figur_importieren: a missing file", "figur_importieren", { { "quelle", fehlend } }, fehlt },
        { "figur_importieren: an empty file", "figur_importieren", { { "quelle", leer } }, "Keine Quonda-Figur-Datei" },
        { "figur_importieren: a NUL byte", "figur_importieren", { { "quelle", mit_nul } }, ungueltig },
        { "keep_screenshot: a pipe", "keep_screenshot", { { "path", pipe } }, beliebig },
        { "keep_screenshot: a link", "keep_screenshot", { { "path", link } }, beliebig },
        { "discard_file: a pipe", "discard_file", { { "path", pipe } }, "null" },
        { "reveal_in_finder: a pipe", "reveal_in_finder", { { "path", pipe } }, beliebig },
        { "ordner_inseln: a pipe", "ordner_inseln", { { "pfad", pipe } }, beliebig },
        { "ordner_inseln: a folder with a pipe", "ordner_inseln", { { "pfad", home.string() } }, beliebig },
        { "set_active_image_model: a name out of its folder", "set_active_image_model", { { "filename", "../x" } },
            "Ungültige Modelldatei" },
        { "set_active_audio_model: a name out of its folder", "set_active_audio_model", { { "filename", "../x" } },
            "Ungültige Modelldatei" },
        { "set_active_audio_model: a NUL byte", "set_active_audio_model",
            { { "filename", std::string("a") + std::string(1, '\0') + ".safetensors" } }, "Ungültige Modelldatei" },
        { "mini_setzen: a figure out of its folder", "mini_setzen", { { "figur", "../x" } }, "Ungültige Figur" },
        { "mini_setzen: a figure's own name", "mini_setzen", { { "figur", "eigen-1" } }, "null" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const answer = outcome(t.call(c.cmd, c.args, 20s));
        EXPECT_FALSE(answer.starts_with("Interner Fehler:")) << answer;
        if (std::string_view(c.answer).ends_with(": "))
            EXPECT_TRUE(answer.starts_with(c.answer)) << answer;
        else if (!std::string_view(c.answer).empty())
            EXPECT_EQ(answer, c.answer);
    }
    EXPECT_FALSE(std::filesystem::exists(home / "kopie"));
    EXPECT_TRUE(std::filesystem::exists(home / "aussen.txt"));
    auto const next = t.call("system_ram_gb", json::object(), 20s);
    EXPECT_TRUE(next) << next.error();
}
