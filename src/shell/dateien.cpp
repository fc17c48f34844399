// File commands. A file is replaced whole through a new file of our own beside it, so a write or copy that
// fails half-way leaves the old file as it was and no other file is touched.
#include "dateien.hpp"

#include "core/atomic_write.hpp"
#include "core/error_text.hpp"
#include "core/regular_file.hpp"
#include "core/speicher_voll.hpp"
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
    if (!path_text_whole(path))
        return fail(nul_im_pfad_text());
    // An existing file keeps its permission bits.
    std::optional<mode_t> mode;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;
    return bei_vollem_speicher(write_file_atomically(path, content, { .mode = mode }), texte::speicher_voll::datei);
}

Result<void> copy_file(std::string src, std::string dest)
{
    auto in = TRY(open_regular_file(src));
    if (!path_text_whole(dest))
        return fail(nul_im_pfad_text());
    return bei_vollem_speicher(write_file_atomically(dest, [&](int fd) { return copy_contents(in.fd.get(), fd); },
                                   { .mode = in.status.st_mode & 07777 }),
        texte::speicher_voll::kopie);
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
