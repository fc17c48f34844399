// Link-safe removal of a folder tree: every step works relative to an open folder descriptor and opens
// subfolders with O_NOFOLLOW, so a link swapped in meanwhile is removed as a link, never walked into.
#include "ordner_entfernen.hpp"

#include "core/error_text.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quonda_ai_lib::profil {

namespace {

std::unexpected<std::string> io_fehler(int fehler)
{
    return fail(io_fehler_text(std::error_code(fehler, std::system_category())));
}

// Removes the entry `name` of the open folder `eltern`, with everything in it when it is a folder.
Result<void> eintrag_entfernen(int eltern, char const* name)
{
    struct stat info;
    if (::fstatat(eltern, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Result<void> {} : io_fehler(errno);
    if (!S_ISDIR(info.st_mode)) {
        if (::unlinkat(eltern, name, 0) != 0 && errno != ENOENT)
            return io_fehler(errno);
        return {};
    }

    int fd = ::openat(eltern, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Replaced by a link or a file since the look: remove that instead.
        if (errno == ENOTDIR || errno == ELOOP) {
            if (::unlinkat(eltern, name, 0) != 0 && errno != ENOENT)
                return io_fehler(errno);
            return {};
        }
        return io_fehler(errno);
    }
    DIR* ordner = ::fdopendir(fd);
    if (ordner == nullptr) {
        int fehler = errno;
        ::close(fd);
        return io_fehler(fehler);
    }

    // Read the names first, so that removing entries does not disturb the listing.
    std::vector<std::string> namen;
    for (;;) {
        errno = 0;
        dirent* eintrag = ::readdir(ordner);
        if (eintrag == nullptr)
            break;
        if (std::strcmp(eintrag->d_name, ".") == 0 || std::strcmp(eintrag->d_name, "..") == 0)
            continue;
        namen.emplace_back(eintrag->d_name);
    }
    if (errno != 0) {
        int fehler = errno;
        ::closedir(ordner);
        return io_fehler(fehler);
    }
    for (auto const& kind : namen) {
        if (auto entfernt = eintrag_entfernen(::dirfd(ordner), kind.c_str()); !entfernt) {
            ::closedir(ordner);
            return entfernt;
        }
    }
    ::closedir(ordner);

    if (::unlinkat(eltern, name, AT_REMOVEDIR) != 0 && errno != ENOENT)
        return io_fehler(errno);
    return {};
}

} // namespace

Result<void> ordner_entfernen(std::filesystem::path const& pfad)
{
    std::error_code fehler;
    if (!std::filesystem::exists(pfad, fehler))
        return {};
    std::filesystem::path eltern = pfad.parent_path();
    int fd = ::open(eltern.empty() ? "." : eltern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return io_fehler(errno);
    auto entfernt = eintrag_entfernen(fd, pfad.filename().c_str());
    ::close(fd);
    return entfernt;
}

} // namespace quonda_ai_lib::profil
