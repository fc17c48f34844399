// The full-disk text and the recognition of a full disk in system errors and error texts.
#include "speicher_voll.hpp"

#include "core/error_text.hpp"
#include "core/text_format.hpp"

#include <cerrno>

namespace quonda_ai_lib {

std::string speicher_voll_text(std::string_view vorgang)
{
    return format_text(texte::speicher_voll::vorlage, { vorgang });
}

bool ist_speicher_voll(std::error_code const& fehler)
{
    if (fehler.category() != std::system_category() && fehler.category() != std::generic_category())
        return false;
    return fehler.value() == ENOSPC || fehler.value() == EDQUOT;
}

bool meldet_speicher_voll(std::string_view fehler)
{
    // NB: sqlite3_errstr(SQLITE_FULL); the core does not link SQLite.
    static std::string const meldungen[] = {
        "database or disk is full",
        io_fehler_text(std::error_code(ENOSPC, std::system_category())),
        io_fehler_text(std::error_code(EDQUOT, std::system_category())),
    };
    for (auto const& meldung : meldungen) {
        if (fehler.ends_with(meldung))
            return true;
    }
    return false;
}

} // namespace quonda_ai_lib
