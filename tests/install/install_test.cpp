// `cmake --install` into a scratch prefix, as a package build or `sudo cmake --install` would run it: the
// executable, the desktop entry (as desktop-file-validate judges it, and naming what was installed) and the
// icons in the hicolor theme at the sizes their folders promise.
#include "core/child_process.hpp"
#include "shell/start/konfiguration.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace quonda_ai_lib::testing {
namespace {

// A file that cannot be opened gives an empty string instead of an error. Callers rely on that:
// png_masse then returns nothing, eintrag_lesen returns an empty map and the check of the SVG's
// first characters fails.
std::string lesen(std::filesystem::path const& datei)
{
    std::ifstream in(datei, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The keys of the entry's "[Desktop Entry]" group.
std::map<std::string, std::string> eintrag_lesen(std::filesystem::path const& datei)
{
    std::map<std::string, std::string> werte;
    std::istringstream zeilen(lesen(datei));
    bool gruppe = false;
    // A line that starts with a bracket only switches the group on or off, so a "Name" in a later
    // group such as "[Desktop Action x]" cannot overwrite the one tested here. The split is at the
    // first equals sign: "Exec=a=b" is stored as "Exec" with the value "a=b". A key that comes
    // twice in the group keeps its last value.
    for (std::string zeile; std::getline(zeilen, zeile);) {
        if (zeile.starts_with('['))
            gruppe = zeile == "[Desktop Entry]";
        else if (auto const gleich = zeile.find('='); gruppe && gleich != std::string::npos)
            werte[zeile.substr(0, gleich)] = zeile.substr(gleich + 1);
    }
    return werte;
}

struct Masse {
    std::uint32_t breite = 0;
    std::uint32_t hoehe = 0;
};

// Width and height from a PNG's header chunk; none when the file is no PNG.
std::optional<Masse> png_masse(std::filesystem::path const& datei)
{
    auto const bytes = lesen(datei);
    // The 24 bytes are the signature (8), the chunk's length (4), its type (4), the width (4) and
    // the height (4). The size has to be tested first, because compare throws when its start lies
    // past the end and the reads below are unchecked.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    // PNG stores numbers with the high byte first: 00 00 01 00 becomes 256. Without the cast to
    // unsigned char, a byte from 0x80 upwards could be sign-extended and would set all the higher
    // bits of v.
    auto wert = [&](std::size_t an) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes[an + i]);
        return v;
    };
    return Masse { wert(16), wert(20) };
}

class Install : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefix_ = make_home("quonda-install-test");
        // The outer result tells whether the process could be run at all, the status inside it how
        // cmake ended. Both are asserted, and a fatal failure in SetUp makes GoogleTest skip the
        // test body, so the tests never look at a half-filled prefix.
        auto lauf = process::run_captured(
            { .argv = { QUONDA_CMAKE, "--install", QUONDA_BUILD_DIR, "--prefix", prefix_.string() } },
            { .time_limit = 120s });
        ASSERT_TRUE(lauf) << lauf.error();
        ASSERT_TRUE(lauf->status.success()) << lauf->out << lauf->err;
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed clean-up cannot turn a
        // passed test into a failed one.
        std::error_code ignored;
        std::filesystem::remove_all(prefix_, ignored);
    }
    std::filesystem::path prefix_;
};

TEST_F(Install, TheEntryIsValidAndNamesTheInstalledExecutableAndIcon)
{
    auto const datei = prefix_ / "share/applications/ai.quonda.desktop.desktop";
    ASSERT_TRUE(std::filesystem::is_regular_file(datei));
    auto pruefung = process::run_captured({ .argv = { "desktop-file-validate", datei.string() } });
    ASSERT_TRUE(pruefung) << pruefung.error() << " (desktop-file-utils; scripts/setup installs it)";
    EXPECT_TRUE(pruefung->status.success()) << pruefung->out << pruefung->err;
    // The validator can print hints and still exit with success, so the status alone would let
    // them through.
    EXPECT_EQ(pruefung->out + pruefung->err, "") << "no hints either";

    auto const eintrag = eintrag_lesen(datei);
    auto const konfiguration = start::konfiguration();
    // A missing key makes at() throw, which GoogleTest reports as a failure of this test.
    EXPECT_EQ(eintrag.at("Type"), "Application");
    EXPECT_EQ(eintrag.at("Name"), konfiguration.productName);
    EXPECT_EQ(eintrag.at("Comment"), "Quonda.ai — Dein KI-Zuhause");
    EXPECT_EQ(eintrag.at("StartupWMClass"), konfiguration.identifier) << "the class the windows carry";
    EXPECT_TRUE(eintrag.contains("Categories"));

    // Exec must be a bare file name. An absolute path would replace the prefix when joined with
    // "/", and an argument such as "%U" would become part of the file name and not be found.
    auto const programm = prefix_ / "bin" / eintrag.at("Exec");
    ASSERT_TRUE(std::filesystem::is_regular_file(programm)) << programm;
    EXPECT_NE(std::filesystem::status(programm).permissions() & std::filesystem::perms::owner_exec,
        std::filesystem::perms::none);
    EXPECT_FALSE(std::filesystem::exists(prefix_ / "bin/quonda_host")) << "the browser host is never installed";

    // The application icons are looked up under the name the entry gives, so renaming only the
    // entry's Icon or only the files fails here. The tray icons are not named in the entry and
    // have fixed names.
    auto const symbol = eintrag.at("Icon");
    auto const thema = prefix_ / "share/icons/hicolor";
    struct Fall {
        char const* what;
        std::filesystem::path datei;
        // The expected edge in real pixels: a folder marked "@2" holds images of twice its nominal
        // size, so 22x22@2 needs 44.
        std::uint32_t seite;
    } const faelle[] = {
        { "32 pixels", thema / "32x32/apps" / (symbol + ".png"), 32 },
        { "128 pixels", thema / "128x128/apps" / (symbol + ".png"), 128 },
        { "256 pixels", thema / "256x256/apps" / (symbol + ".png"), 256 },
        { "the tray's", thema / "22x22/status/ai.quonda.desktop-tray.png", 22 },
        { "the tray's at double scale", thema / "22x22@2/status/ai.quonda.desktop-tray.png", 44 },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        auto const masse = png_masse(c.datei);
        // Has to end the test, since the next two lines dereference the result.
        ASSERT_TRUE(masse) << c.datei << " is missing or no PNG";
        EXPECT_EQ(masse->breite, c.seite);
        EXPECT_EQ(masse->hoehe, c.seite);
    }
    auto const skalierbar = lesen(thema / "scalable/apps" / (symbol + ".svg"));
    EXPECT_TRUE(skalierbar.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\"")) << "the scalable icon";
}

} // namespace
} // namespace quonda_ai_lib::testing
