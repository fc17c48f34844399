// Whole-file reads and replacements through a synced file beside the target.
#include "ersetzen.hpp"

#include "core/atomic_write.hpp"
#include "core/error_text.hpp"
#include "core/unique_fd.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace quonda_ai_lib::stimme {

namespace fs = std::filesystem;

Result<void> datei_ersetzen(fs::path const& ziel, std::string_view bytes)
{
    return write_file_atomically(ziel, bytes);
}

Result<std::string> datei_lesen(fs::path const& path)
{
    // The descriptor is owned by `fd`, so every return below closes it.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return fail(io_fehler_text(last_os_error()));
    std::string bytes;
    char puffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), puffer, sizeof puffer);
        if (n < 0) {
            // A signal may interrupt the read before any byte arrives; that is no failure, so the
            // read is repeated.
            if (errno == EINTR)
                continue;
            return fail(io_fehler_text(last_os_error()));
        }
        // Only 0 means the end; a short read is appended and the loop goes on. An empty file gives
        // an empty text, not an error.
        if (n == 0)
            return bytes;
        bytes.append(puffer, static_cast<std::size_t>(n));
    }
}

} // namespace quonda_ai_lib::stimme
