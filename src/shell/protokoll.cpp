// Log file. The file is opened, appended to and closed for every line; it is created readable by its owner
// only, since lines can quote the user's conversations.
#include "protokoll.hpp"

#include "core/error_text.hpp"
#include "core/speicher_voll.hpp"
#include "core/utf8.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace quonda_ai_lib {

namespace {

std::string als_eine_zeile(std::string_view zeile)
{
    std::string out;
    out.reserve(zeile.size() + 1);
    for (char c : zeile) {
        if (c == '\n')
            out += " \u23CE ";
        else
            out += c;
    }
    out += '\n';
    return out;
}

} // namespace

Result<std::string> protokoll_schreiben(std::string zeile, App& app)
{
    return bei_vollem_speicher(protokoll_anhaengen(app.paths(), zeile), texte::speicher_voll::protokoll);
}

Result<std::string> protokoll_anhaengen(Paths const& paths, std::string_view zeile)
{
    auto folder = TRY(paths.log_dir());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return fail(io_fehler_text(ec));

    auto const file = folder / "protokoll.log";
    // Rotation is best effort: when it fails the line still goes into the current file.
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > protokoll_grenze)
        std::filesystem::rename(file, folder / "protokoll.log.alt", ec);

    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(io_fehler_text(last_os_error()));
    std::string const text = als_eine_zeile(zeile);
    std::string_view rest = text;
    while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            auto why = io_fehler_text(last_os_error());
            ::close(fd);
            return fail(why);
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0)
        return fail(io_fehler_text(last_os_error()));
    return path_text_lossy(file);
}

} // namespace quonda_ai_lib
