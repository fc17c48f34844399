// Opening and reading regular files named by outside text.
#include "regular_file.hpp"

#include "core/error_text.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace quonda_ai_lib {

namespace {

// Opens a path, checks what was actually opened, and reads it to the end. `read_regular_file`
// relies on `open_regular_file` for the checks, and the descriptor in `RegularFile` closes itself
// on each early return.
std::unexpected<std::string> os_failure(int code)
{
    return fail(io_fehler_text(std::error_code(code, std::system_category())));
}

} // namespace

bool path_text_whole(std::string_view text)
{
    return text.find('\0') == std::string_view::npos;
}

std::string nul_im_pfad_text()
{
    return io_fehler_text(std::error_code(EINVAL, std::system_category()));
}

Result<RegularFile> open_regular_file(std::string_view path)
{
    if (!path_text_whole(path))
        return fail(nul_im_pfad_text());
    // A string view need not end in a NUL, which `open` requires, hence the copy.
    std::string const owned(path);
    // NB: O_NONBLOCK, so that opening a pipe without a writer returns at once; it is refused below.
    RegularFile file { UniqueFd(::open(owned.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) };
    if (!file.fd)
        return fail(io_fehler_text(last_os_error()));
    // Asks the descriptor, not the path, so the status belongs to the opened file even if the path
    // is replaced meanwhile.
    if (::fstat(file.fd.get(), &file.status) != 0)
        return fail(io_fehler_text(last_os_error()));
    // Opening a folder read-only succeeds, so it has to be refused here.
    if (S_ISDIR(file.status.st_mode))
        return os_failure(EISDIR);
    if (!S_ISREG(file.status.st_mode))
        return os_failure(EINVAL);
    int const flags = ::fcntl(file.fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(file.fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

Result<std::string> read_regular_file(std::string_view path)
{
    auto file = TRY(open_regular_file(path));
    std::string content;
    // The size is only a hint for the allocation; the loop reads until end of file, even if the
    // file grows or reports size 0.
    if (file.status.st_size > 0)
        content.reserve(static_cast<std::size_t>(file.status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t const n = ::read(file.fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any byte arrived, so it is tried again.
            if (errno == EINTR)
                continue;
            return fail(io_fehler_text(last_os_error()));
        }
        if (n == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace quonda_ai_lib
