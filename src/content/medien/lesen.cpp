// Reading whole files, and PDF text with poppler-cpp on the document held in memory.
#include "lesen.hpp"

#include "content/medien/texte.hpp"
#include "core/base64.hpp"
#include "core/error_text.hpp"
#include "core/regular_file.hpp"
#include "core/text_format.hpp"

#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

namespace quonda_ai_lib::medien {

namespace {

// NB: poppler writes what it finds wrong in a document to standard error; the reader answers with its own
// texts instead.
void poppler_still()
{
    static std::once_flag einmal;
    std::call_once(einmal, [] { poppler::set_debug_error_function([](std::string const&, void*) { }, nullptr); });
}

} // namespace

Result<std::string> read_image_base64(std::string path)
{
    return base64_encode(TRY(read_regular_file(path)));
}

Result<std::string> read_pdf_text(std::string path)
{
    auto const bytes = TRY(read_regular_file(path));
    auto text = pdf_text(bytes);
    if (!text)
        return fail(format_text(texte::pdf_fehler, { text.error() }));
    return text;
}

Result<std::string> pdf_text(std::string_view bytes)
{
    poppler_still();
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        return fail(texte::pdf_zu_gross);
    // poppler keeps a pointer to the bytes for the document's life; they outlive it here.
    std::unique_ptr<poppler::document> dokument(
        poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
    if (!dokument)
        return fail(texte::pdf_kein_dokument);
    if (dokument->is_locked())
        return fail(texte::pdf_gesperrt);
    std::string text;
    for (int i = 0; i < dokument->pages(); ++i) {
        std::unique_ptr<poppler::page> seite(dokument->create_page(i));
        if (!seite)
            return fail(format_text(texte::pdf_seite, { std::to_string(i + 1) }));
        auto const utf8 = seite->text().to_utf8();
        text.append(utf8.begin(), utf8.end());
        if (!text.empty() && text.back() != '\n')
            text += '\n';
    }
    return text;
}

} // namespace quonda_ai_lib::medien
