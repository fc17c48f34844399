// Building the context, and the thread it is built on.
#include "kontext.hpp"

#include "core/error_text.hpp"
#include "shell/assets/asset_table.hpp"

#include <algorithm>
#include <optional>

#include <pthread.h>

namespace quonda_ai_lib::start {

namespace {

// The pthread functions return their error number instead of setting `errno`, so the number is
// passed in and given its text through the system category.
std::unexpected<KontextFehler> thread_fehler(int fehler)
{
    return std::unexpected(KontextFehler {
        KontextFehler::Art::Thread, io_fehler_text(std::error_code(fehler, std::system_category())) });
}

} // namespace

Result<Kontext> kontext_erzeugen()
{
    auto const keys = assets::asset_keys();
    for (std::string_view seite : { "/index.html", "/mini.html" }) {
        // Each page is looked up by its exact key, leading slash included; the first one missing
        // ends the build with its name in the error.
        if (std::ranges::find(keys, seite) == keys.end())
            return fail("the embedded assets lack " + std::string(seite));
    }
    return Kontext {
        .konfiguration = konfiguration(),
        .assets = keys.size(),
        .berechtigungen = acl::entries(),
    };
}

std::expected<Kontext, KontextFehler> kontext_auf_eigenem_thread()
{
    struct Auftrag {
        // Empty until the thread has stored its result.
        std::optional<Result<Kontext>> ergebnis;
    } auftrag;

    pthread_attr_t attr;
    if (int const fehler = pthread_attr_init(&attr); fehler != 0)
        return thread_fehler(fehler);
    // An error here is kept rather than returned, so that `attr` is destroyed on this path too.
    int fehler = pthread_attr_setstacksize(&attr, kontext_stapel);
    pthread_t thread {};
    if (fehler == 0) {
        // A lambda without captures converts to the plain function pointer pthread wants;
        // `auftrag` travels as the `void*` argument. It lives on the caller's stack and stays
        // valid because the caller joins before returning.
        fehler = pthread_create(&thread, &attr, [](void* data) -> void* {
            pthread_setname_np(pthread_self(), "kontext");
            static_cast<Auftrag*>(data)->ergebnis = kontext_erzeugen();
            return nullptr;
        }, &auftrag);
    }
    pthread_attr_destroy(&attr);
    if (fehler != 0)
        return thread_fehler(fehler);
    // `ergebnis` may be read only after the join, which also makes the thread's write visible
    // here.
    pthread_join(thread, nullptr);
    if (!*auftrag.ergebnis)
        return std::unexpected(KontextFehler { KontextFehler::Art::Erzeugung, auftrag.ergebnis->error() });
    return std::move(**auftrag.ergebnis);
}

} // namespace quonda_ai_lib::start
