// The whisper folder, the status question and the model download.
#include "modell.hpp"

#include "engines/whisper/einstellungen.hpp"
#include "engines/whisper/texte.hpp"

#include "studio/resumable_download.hpp"

namespace quonda_ai_lib::whisper {

namespace fs = std::filesystem;

// Locates, checks and downloads the model; status and download both build on `whisper_dir` and
// `modell_datei`, so they mean the same file.
Result<fs::path> whisper_dir(App& app)
{
    return TRY(app.paths().data_dir()) / "whisper";
}

Result<bool> whisper_status(App& app)
{
    auto const ordner = whisper_dir(app);
    // A folder that cannot be determined means "no model", not an error.
    if (!ordner)
        return false;
    std::error_code error;
    return fs::is_regular_file(*ordner / modell_datei, error);
}

Result<void> whisper_download_model(App& app, CallingWindow)
{
    auto const ordner = TRY(whisper_dir(app));
    // One copy serves the whole call, so address and digest belong together.
    auto const einstellungen = whisper_einstellungen();
    return studio::resumable_download_on(app, "listen-progress", einstellungen.modell_url, ordner, modell_datei,
        texte::modell_label, einstellungen.modell_sha256);
}

} // namespace quonda_ai_lib::whisper
