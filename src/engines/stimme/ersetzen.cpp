// Whole-file reads and replacements through a synced file beside the target.
#include "ersetzen.hpp"

#include "core/error_text.hpp"
#include "core/unique_fd.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace quonda_ai_lib::stimme {

namespace fs = std::filesystem;

namespace {

Result<void> alles_schreiben(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(io_fehler_text(last_os_error()));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

} // namespace

Result<void> datei_ersetzen(fs::path const& ziel, std::string_view bytes)
{
    fs::path neben = ziel;
    neben += ".schreiben";
    auto schreiben = [&]() -> Result<void> {
        UniqueFd fd(::open(neben.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!fd)
            return fail(io_fehler_text(last_os_error()));
        TRY(alles_schreiben(fd.get(), bytes));
        if (::fsync(fd.get()) != 0)
            return fail(io_fehler_text(last_os_error()));
        if (!fd.close())
            return fail(io_fehler_text(last_os_error()));
        std::error_code error;
        fs::rename(neben, ziel, error);
        if (error)
            return fail(io_fehler_text(error));
        return {};
    };
    auto geschrieben = schreiben();
    if (!geschrieben) {
        std::error_code ignored;
        fs::remove(neben, ignored);
        return geschrieben;
    }
    // The rename itself lasts only once the folder is synced.
    UniqueFd ordner(::open(ziel.parent_path().empty() ? "." : ziel.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (ordner)
        ::fsync(ordner.get());
    return {};
}

Result<std::string> datei_lesen(fs::path const& path)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return fail(io_fehler_text(last_os_error()));
    std::string bytes;
    char puffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), puffer, sizeof puffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(io_fehler_text(last_os_error()));
        }
        if (n == 0)
            return bytes;
        bytes.append(puffer, static_cast<std::size_t>(n));
    }
}

} // namespace quonda_ai_lib::stimme
