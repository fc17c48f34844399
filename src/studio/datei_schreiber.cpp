// Files of the model store written through the system's calls, so that every failure has its errno text.
#include "datei_schreiber.hpp"

#include "core/error_text.hpp"
#include "core/atomic_write.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quonda_ai_lib::studio {

Result<DateiSchreiber> DateiSchreiber::oeffnen(std::filesystem::path const& pfad, Art art)
{
    // Appending leaves out `O_CREAT`, so a missing file is an error instead of a new file that
    // would lack its beginning. The mode 0644 matters for a newly created file and is narrowed by
    // the umask.
    int const flags = art == Art::Neu ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC : O_WRONLY | O_APPEND | O_CLOEXEC;
    UniqueFd fd { ::open(pfad.c_str(), flags, 0644) };
    if (!fd)
        return fail(io_fehler_text(last_os_error()));
    return DateiSchreiber(std::move(fd));
}

Result<void> DateiSchreiber::schreiben(std::string_view bytes)
{
    return write_all(fd_.get(), bytes);
}

Result<void> DateiSchreiber::abschliessen(Flush flush)
{
    if (flush == Flush::Ja && ::fsync(fd_.get()) != 0)
        return fail(io_fehler_text(last_os_error()));
    // Closing can report a write error that `write` did not, so its result counts even without a
    // flush.
    if (!fd_.close())
        return fail(io_fehler_text(last_os_error()));
    return {};
}

Result<void> datei_ersetzen(std::filesystem::path const& pfad, std::string_view bytes)
{
    return write_file_atomically(pfad, bytes);
}

} // namespace quonda_ai_lib::studio
