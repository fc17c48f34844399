// Headless trash: a rename into "files/" beside an info file that says where the item came from and when.
#include "headless_trash.hpp"

#include "core/error_text.hpp"
#include "core/paths.hpp"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quonda_ai_lib::platform::headless {

namespace {

// The "Path=" value: the absolute path with every byte outside the unreserved set and "/" as %XX.
std::string escaped_path(std::string const& path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // As unsigned char, bytes from 0x80 up stay positive, which keeps the index c >> 4 within the
    // 16 digits.
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // The high four bits come first: a space (0x20) becomes %20, and "ü" in UTF-8 (C3 BC)
            // becomes %C3%BC.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string local_time_now()
{
    std::time_t now = std::time(nullptr);
    std::tm parts {};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

Result<void> write_all(int fd, std::string const& text)
{
    std::size_t done = 0;
    // A write may take only part of the text, so the loop goes on from the first unwritten byte;
    // an interrupted call is repeated from the same place.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(io_fehler_text(last_os_error()));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

} // namespace

Result<void> HeadlessTrash::move_to_trash(std::filesystem::path const& path)
{
    std::filesystem::path folder;
    {
        // The lock covers only the shared fields. The file work below runs without it, so requests
        // can overlap there.
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        if (folder_)
            folder = *folder_;
    }
    // Also taken when use_folder was given an empty path.
    if (folder.empty())
        folder = TRY(Paths::from_environment().data_dir()).parent_path() / "Trash";

    std::error_code ec;
    std::filesystem::path item = std::filesystem::absolute(path, ec);
    if (ec)
        return fail(io_fehler_text(ec));
    // A trailing slash leaves the file name empty: "/a/b/" becomes "/a/b" here. The root is its
    // own parent, so it still has no name and is refused next.
    if (!item.has_filename())
        item = item.parent_path();
    if (!item.has_filename())
        return fail(io_fehler_text(std::make_error_code(std::errc::invalid_argument)));
    struct stat status {};
    // lstat looks at a symbolic link itself, so a dangling link can be moved too. A missing item
    // fails before any folder is created.
    if (::lstat(item.c_str(), &status) != 0)
        return fail(io_fehler_text(last_os_error()));

    std::filesystem::path files = folder / "files";
    std::filesystem::path info = folder / "info";
    std::filesystem::create_directories(files, ec);
    if (!ec)
        std::filesystem::create_directories(info, ec);
    if (ec)
        return fail(io_fehler_text(ec));

    std::string const name = item.filename().string();
    for (int n = 1;; ++n) {
        // For "report.txt" the names tried are "report.txt", "report.txt.2", "report.txt.3" and so
        // on.
        std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        std::filesystem::path info_file = info / (candidate + ".trashinfo");
        // NB: the info file is claimed first and exclusively, so two requests never pick the same name.
        int fd = ::open(info_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(io_fehler_text(last_os_error()));
        }
        struct stat taken {};
        // An item can lie in "files/" without an info file. Since rename would silently replace an
        // existing file, the claim is given up and the next number tried.
        if (::lstat((files / candidate).c_str(), &taken) == 0) {
            ::close(fd);
            ::unlink(info_file.c_str());
            continue;
        }
        auto written = write_all(fd, "[Trash Info]\nPath=" + escaped_path(item.string())
                + "\nDeletionDate=" + local_time_now() + "\n");
        ::close(fd);
        // The info file is complete before the item moves, so a moved item has its origin
        // recorded. rename cannot cross file systems; such a move fails and leaves the item where
        // it was.
        if (written && ::rename(item.c_str(), (files / candidate).c_str()) == 0)
            return {};
        // The text is built before unlink, which may overwrite errno.
        std::string why = written ? io_fehler_text(last_os_error()) : written.error();
        ::unlink(info_file.c_str());
        return fail(why);
    }
}

void HeadlessTrash::use_folder(std::filesystem::path folder)
{
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

std::vector<std::filesystem::path> HeadlessTrash::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace quonda_ai_lib::platform::headless
