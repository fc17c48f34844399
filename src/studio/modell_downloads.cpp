// Model downloads into the backend's model store.
#include "modell_downloads.hpp"

#include "datei_schreiber.hpp"
#include "modell_einstellungen.hpp"
#include "modell_texte.hpp"
#include "modelle.hpp"
#include "resumable_download.hpp"
#include "umgebung.hpp"

#include "core/download.hpp"
#include "core/error_text.hpp"
#include "core/http_client.hpp"
#include "core/progress.hpp"
#include "core/speicher_voll.hpp"
#include "core/text_format.hpp"

#include <cstdint>

namespace quonda_ai_lib::studio {

namespace fs = std::filesystem;

namespace {

// Brings model files into the folders the backend reads. Two commands check the names they are
// given and leave the transfer to the resumable download; the checkpoint one then records the file
// as the active model. The third streams one fixed model into a ".part" file, reports whole
// percentages, and renames the file after it has been closed and, where a digest is set, verified.
constexpr char const* sdxl_datei = "sd_xl_turbo_1.0_fp16.safetensors";

} // namespace

Result<void> pull_image_model(std::string url, std::string filename, std::string label, std::optional<std::string> kind,
    App& app, CallingWindow)
{
    // Checked first, because the name becomes part of a path and later the marker's content.
    if (!gueltige_modelldatei("checkpoints", filename))
        return fail(texte::ungueltige_modelldatei);
    char const* marker = kind == "audio" ? marker_ton : marker_bild;
    auto const ordner = checkpoints_dir(app);
    if (!ordner)
        return fail(texte::studio_nicht_installiert);
    // A failed download returns here, so the marker keeps naming the earlier model.
    TRY(resumable_download(app, url, *ordner, filename, label));
    auto const studio = TRY(studio_dir(app));
    // NB: the model is in place whatever happens to the marker; a failed write only leaves the choice as it was.
    (void)datei_ersetzen(studio / marker, filename);
    return {};
}

Result<void> pull_model_component(std::string url, std::string filename, std::string label, std::string folder,
    App& app, CallingWindow)
{
    // Folder and file name both come from the caller and both go into the path, so they are
    // checked together before it is built.
    if (!gueltige_modelldatei(folder, filename))
        return fail(texte::ungueltige_modelldatei);
    auto const studio = TRY(studio_dir(app));
    return resumable_download(app, url, studio / "ComfyUI" / "models" / folder, filename, label);
}

Result<void> studio_download_model(App& app, CallingWindow)
{
    auto const studio = TRY(studio_dir(app));
    auto const ordner = studio / "ComfyUI" / "models" / "checkpoints";
    std::error_code fehler;
    fs::create_directories(ordner, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));

    emit_on(app, "studio-progress", "model", texte::sdxl_lade, 0.0);

    auto const teil = ordner / (std::string(sdxl_datei) + ".part");
    std::optional<DateiSchreiber> datei;
    std::uint64_t erwartet = 0;
    std::uint64_t empfangen = 0;
    // Empty until the first report, so that 0 % differs from it and is sent too.
    std::optional<std::uint64_t> zuletzt;
    auto const einstellungen = modell_einstellungen();
    auto ende = download::holen({ .url = einstellungen.sdxl_turbo_url },
        { .kopf = [&](download::Kopf const& kopf) -> Result<void> {
             // Answering success without opening the file lets the transfer end normally: the
             // chunks of an error page are discarded, and the status is reported after the
             // transfer.
             if (kopf.status < 200 || kopf.status > 299)
                 return {};
             erwartet = kopf.laenge.value_or(0);
             datei = TRY(DateiSchreiber::oeffnen(teil, DateiSchreiber::Art::Neu));
             return {};
         },
            .stueck = [&](std::string_view bytes) -> Result<void> {
                if (!datei)
                    return {};
                TRY(datei->schreiben(bytes));
                empfangen += bytes.size();
                // Without a stated length there is no percentage to report, and the division below
                // would be by zero.
                if (erwartet == 0)
                    return {};
                // Integer division rounds down: 699 of 1000 bytes give 69. Comparing with the last
                // value sends one event per percentage step instead of one per chunk.
                auto const prozent = empfangen * 100 / erwartet;
                if (prozent != zuletzt) {
                    zuletzt = prozent;
                    emit_on(app, "studio-progress", "model",
                        format_text(texte::sdxl_lade_prozent, { std::to_string(prozent) }),
                        static_cast<double>(prozent));
                }
                return {};
            } });
    auto const voll = quonda_ai_lib::texte::speicher_voll::download;
    // Transport and write errors are handled before the status, since a download that broke off
    // can still carry a 2xx status.
    if (ende.fehler)
        return bei_vollem_speicher(Result<void>(fail(std::move(*ende.fehler))), voll);
    if (ende.kopf.status < 200 || ende.kopf.status > 299 || !datei)
        return fail(format_text(texte::modell_download_fehlgeschlagen, { http::status_text(ende.kopf.status) }));

    // The file is completed and flushed before it is hashed and renamed, so that both steps work
    // on its full content.
    TRY(bei_vollem_speicher(datei->abschliessen(DateiSchreiber::Flush::Ja), voll));
    if (einstellungen.sdxl_turbo_sha256 && TRY(download::datei_sha256(teil)) != *einstellungen.sdxl_turbo_sha256) {
        // Removed so that the rejected copy does not stay behind; the model already in place is
        // untouched.
        fs::remove(teil, fehler);
        return fail(format_text(texte::download_falsche_pruefsumme, { "SDXL-Turbo" }));
    }
    fs::rename(teil, ordner / sdxl_datei, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));
    emit_on(app, "studio-progress", "installed", texte::sdxl_bereit, 100.0);
    return {};
}

} // namespace quonda_ai_lib::studio
