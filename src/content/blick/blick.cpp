// Screen capture and keeping its scratch copies.
#include "blick.hpp"

#include "content/blick/bild.hpp"
#include "content/blick/texte.hpp"
#include "core/base64.hpp"
#include "core/error_text.hpp"
#include "core/text_format.hpp"
#include "core/unix_time.hpp"
#include "core/utf8.hpp"
#include "desktop/mini/mini.hpp"
#include "shell/dateien.hpp"
#include "vault/profil/profil.hpp"

#include <cstdio>
#include <thread>

#include <sys/stat.h>

namespace quonda_ai_lib::blick {

namespace {

constexpr char const* mini_fenster = "mini";
constexpr char const* zwischenordner = "tmp_captures";

// "tmp_captures/blick-<ms>.png" with the picture; "" when the folder or the file cannot be made.
std::string zwischenkopie(App& app, std::vector<std::uint8_t> const& png)
{
    auto data = app.paths().data_dir();
    if (!data)
        return {};
    std::error_code ignoriert;
    std::filesystem::create_directories(*data / zwischenordner, ignoriert);
    auto const pfad = *data / zwischenordner / ("blick-" + std::to_string(unix_millis()) + ".png");
    if (!write_text_file(pfad.string(), std::string(png.begin(), png.end())))
        return {};
    return path_text_lossy(pfad);
}

} // namespace

Result<std::vector<std::uint8_t>> aufnehmen(platform::Screen& screen)
{
    auto bild = screen.capture();
    if (!bild) {
        auto const& fehler = bild.error();
        auto const* text = fehler.art == platform::ScreenError::Art::Unerreichbar ? texte::nicht_gestartet
                                                                                  : texte::nicht_geschaut;
        return fail(format_text(text, { trim_white_space(utf8_lossy(fehler.message)) }));
    }
    // NB: "came back empty" is judged on the picture as the screen gave it: a busy screen can shrink to a
    // small file once scaled down, and an empty one is small at any size.
    auto voll = als_png(*bild);
    if (!voll)
        return fail(format_text(texte::nicht_geschaut, { voll.error() }));
    if (voll->size() < mindestens_bytes)
        return fail(texte::leer);
    if (bild->width <= hoechstens_pixel && bild->height <= hoechstens_pixel)
        return voll;
    auto png = als_png(verkleinern(*bild, hoechstens_pixel));
    if (!png)
        return fail(format_text(texte::nicht_geschaut, { png.error() }));
    return png;
}

Result<std::vector<std::string>> capture_screen(bool include_ui, App& app, CallingWindow const& fenster)
{
    auto& windows = app.platform().windows();
    // Failures of the windows never fail the capture: a visibility that cannot be read counts as hidden.
    bool const mini_versteckt = windows.exists(mini_fenster) && windows.is_visible(mini_fenster).value_or(false);
    if (mini_versteckt)
        (void)windows.hide(mini_fenster);
    bool const selbst_versteckt = !include_ui;
    if (selbst_versteckt)
        (void)windows.hide(fenster.label);
    if (mini_versteckt || selbst_versteckt)
        std::this_thread::sleep_for(fenster_weg);

    auto png = aufnehmen(app.platform().screen());

    // While the companion is on, the main window stays out of sight.
    if (selbst_versteckt && !app.managed<mini::Mini>().an.load())
        (void)windows.show(fenster.label);
    if (mini_versteckt)
        (void)windows.show(mini_fenster);
    if (!png)
        return fail(png.error());
    return std::vector<std::string> { base64_encode(*png), zwischenkopie(app, *png) };
}

Result<std::string> keep_screenshot(std::string path, App& app)
{
    auto const data = TRY(app.paths().data_dir());
    std::filesystem::path const datei = std::filesystem::path(path).lexically_normal();
    auto const name = datei.filename();
    // Only a plain file directly inside the scratch folder: no other folder, no link out of it.
    struct stat status {};
    if (!datei.is_absolute() || datei.parent_path() != (data / zwischenordner).lexically_normal() || name.empty()
        || name == "." || name == ".." || ::lstat(datei.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return fail(texte::nicht_im_zwischenordner);

    auto const ordner = TRY(profil::datenordner(app)) / "screenshots";
    std::error_code fehler;
    std::filesystem::create_directories(ordner, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    auto const ziel = ordner / path_text_lossy(name);
    if (std::rename(datei.c_str(), ziel.c_str()) != 0)
        TRY(copy_file(datei.string(), ziel.string()));
    return path_text_lossy(ziel);
}

} // namespace quonda_ai_lib::blick
