// Whole-file replacement through a new file of our own and a rename.
#include "atomic_write.hpp"

#include "core/error_text.hpp"
#include "core/unique_fd.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quonda_ai_lib {

namespace fs = std::filesystem;

namespace {

// Both overloads that take bytes wrap write_all in a callback and end in the overload that takes
// `fill`, which does the work. That one creates a file under a name from new_name, fills it, sets
// its mode, flushes and closes it, and only then renames it over the target. os_failure turns the
// last system error into text, so it must run before another system call can replace that error.
std::unexpected<std::string> os_failure()
{
    return fail(io_fehler_text(last_os_error()));
}

// ".<name>.<16 hex digits>.neu" in the target's folder; the name is shortened so the whole stays within
// the 255 bytes a file name may have.
fs::path new_name(fs::path const& target)
{
    std::array<unsigned char, 8> random {};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        static std::atomic<unsigned> counter = 0;
        // The process id fills the upper half and the counter the lower, so names differ between
        // running processes and between calls in one process until the counter wraps.
        auto const fallback = (static_cast<unsigned long>(::getpid()) << 32) ^ counter++;
        for (std::size_t i = 0; i < random.size(); ++i)
            random[i] = static_cast<unsigned char>(fallback >> (8 * i));
    }
    char hex[17] {};
    for (std::size_t i = 0; i < random.size(); ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", random[i]);
    // 200 bytes of name, two dots, 16 digits and ".neu" make at most 222 bytes.
    std::string const name = target.filename().string().substr(0, 200);
    return target.parent_path() / ("." + name + "." + hex + ".neu");
}

} // namespace

Result<void> write_all(int fd, std::string_view bytes)
{
    // A write may take only part of the bytes: if 4 of 10 are taken, the next round offers the
    // other 6.
    while (!bytes.empty()) {
        ssize_t const n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return os_failure();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Result<void> umbenennen(fs::path const& from, fs::path const& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        return fail(io_fehler_text(error));
    return {};
}

Result<void> write_file_atomically(fs::path const& target, std::function<Result<void>(int fd)> const& fill,
    AtomicWrite options)
{
    // An empty path or one ending in "/" names no file to replace.
    if (target.filename().empty())
        return fail(io_fehler_text(std::error_code(EISDIR, std::system_category())));
    fs::path neu;
    UniqueFd out;
    // Only a name that is already taken is worth another draw; any other error ends the call at
    // once.
    for (int attempt = 0; attempt < 16 && !out; ++attempt) {
        neu = new_name(target);
        out = UniqueFd(::open(neu.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out && errno != EEXIST)
            return os_failure();
    }
    if (!out)
        return os_failure();

    // The steps sit in a lambda so that every failure among them reaches the one place below that
    // removes the new file.
    auto replaced = [&]() -> Result<void> {
        TRY(fill(out.get()));
        // Unlike the mode given to open, fchmod is not reduced by the umask.
        if (options.mode && ::fchmod(out.get(), *options.mode) != 0)
            return os_failure();
        // A write error may surface only at the flush or the close, so both must succeed before
        // the old file is replaced.
        if (::fsync(out.get()) != 0 || !out.close())
            return os_failure();
        if (::rename(neu.c_str(), target.c_str()) != 0)
            return os_failure();
        return {};
    }();
    if (!replaced) {
        out.reset();
        ::unlink(neu.c_str());
        return replaced;
    }
    // NB: the new file is in place; a folder that cannot be flushed changes nothing for the caller.
    auto const parent = target.parent_path();
    // A bare file name has an empty parent, which stands for the working folder.
    UniqueFd folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        ::fsync(folder.get());
    return {};
}

Result<void> write_file_atomically(fs::path const& target, std::string_view bytes, AtomicWrite options)
{
    return write_file_atomically(target, [bytes](int fd) { return write_all(fd, bytes); }, options);
}

Result<void> write_file_atomically(fs::path const& target, std::span<std::uint8_t const> bytes,
    AtomicWrite options)
{
    return write_file_atomically(target,
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()), options);
}

} // namespace quonda_ai_lib
