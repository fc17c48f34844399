// File commands. A file is replaced by writing "<name>.part" beside it and renaming that into place, so a
// write or copy that fails half-way leaves the old file as it was.
#include "dateien.hpp"

#include "core/error_text.hpp"
#include "core/unique_fd.hpp"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <utility>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quonda_ai_lib {

namespace {

using Fd = UniqueFd;

std::unexpected<std::string> os_failure()
{
    return fail(io_fehler_text(last_os_error()));
}

Result<void> write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return os_failure();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Result<void> copy_contents(int from, int to)
{
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return os_failure();
        }
        if (n == 0)
            return {};
        TRY(write_all(to, std::string_view(buffer.data(), static_cast<std::size_t>(n))));
    }
}

// Fills "<dest>.part", gives it `mode` when there is one, and renames it to `dest`. On failure the part
// file is removed and `dest` is untouched.
Result<void> replace_file(std::filesystem::path const& dest, std::optional<mode_t> mode,
    std::function<Result<void>(int fd)> const& fill)
{
    std::filesystem::path part = dest;
    part += ".part";
    Fd out(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!out)
        return os_failure();
    auto done = [&]() -> Result<void> {
        TRY(fill(out.get()));
        if (mode && ::fchmod(out.get(), *mode) != 0)
            return os_failure();
        if (::fsync(out.get()) != 0 || !out.close())
            return os_failure();
        if (::rename(part.c_str(), dest.c_str()) != 0)
            return os_failure();
        return {};
    }();
    if (!done)
        ::unlink(part.c_str());
    return done;
}

// The components of an absolute path text; none when it is relative or holds "." or "..".
std::optional<std::vector<std::string_view>> plain_components(std::string_view text)
{
    if (!text.starts_with('/'))
        return std::nullopt;
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        auto slash = text.find('/');
        std::string_view part = text.substr(0, slash);
        if (part == "." || part == "..")
            return std::nullopt;
        if (!part.empty())
            parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        text.remove_prefix(slash + 1);
    }
    return parts;
}

} // namespace

Result<void> write_text_file(std::string path, std::string content)
{
    // An existing file keeps its permission bits.
    std::optional<mode_t> mode;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;
    return replace_file(path, mode, [&](int fd) { return write_all(fd, content); });
}

Result<void> copy_file(std::string src, std::string dest)
{
    // NB: O_NONBLOCK, so that a pipe as source is refused below instead of waiting for a writer.
    Fd in(::open(src.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in)
        return os_failure();
    struct stat source {};
    if (::fstat(in.get(), &source) != 0)
        return os_failure();
    if (S_ISDIR(source.st_mode))
        return fail(io_fehler_text(std::error_code(EISDIR, std::system_category())));
    if (!S_ISREG(source.st_mode))
        return fail(io_fehler_text(std::error_code(EINVAL, std::system_category())));
    return replace_file(dest, source.st_mode & 07777, [&](int fd) { return copy_contents(in.get(), fd); });
}

Result<void> discard_file(std::string path, App& app)
{
    auto data = app.paths().data_dir();
    if (!data)
        return {};
    std::string const scratch_text = (*data / "tmp_captures").string();
    auto scratch = plain_components(scratch_text);
    auto target = plain_components(path);
    if (!scratch || !target || target->size() <= scratch->size()
        || !std::equal(scratch->begin(), scratch->end(), target->begin()))
        return {};

    // NB: walked with O_NOFOLLOW from the scratch folder down, so a symbolic link anywhere below it (or the
    // scratch folder itself being one) can never lead the deletion outside.
    auto open_folder_at = [](int at, char const* name) {
        return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    Fd folder(open_folder_at(AT_FDCWD, scratch_text.c_str()));
    for (std::size_t i = scratch->size(); folder && i + 1 < target->size(); ++i)
        folder = Fd(open_folder_at(folder.get(), std::string((*target)[i]).c_str()));
    if (!folder)
        return {};
    std::string const name(target->back());
    struct stat status {};
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode))
        return {};
    // Errors (gone already, a folder, no permission) are no concern of the caller.
    ::unlinkat(folder.get(), name.c_str(), 0);
    return {};
}

} // namespace quonda_ai_lib
