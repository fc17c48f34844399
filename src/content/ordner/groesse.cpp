// Folder size: a walk with its own stack of paths, so no depth of folders can exhaust the thread's stack.
#include "groesse.hpp"

#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace quonda_ai_lib::ordner {

std::uint64_t ordner_groesse(std::filesystem::path const& path)
{
    std::uint64_t total = 0;
    std::vector<std::filesystem::path> todo { path };
    while (!todo.empty()) {
        std::filesystem::path next = std::move(todo.back());
        todo.pop_back();
        struct stat status {};
        if (::lstat(next.c_str(), &status) != 0)
            continue;
        if (S_ISREG(status.st_mode)) {
            total += static_cast<std::uint64_t>(status.st_size);
        } else if (S_ISDIR(status.st_mode)) {
            std::error_code ec;
            std::filesystem::directory_iterator it(next, ec);
            for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
                todo.push_back(it->path());
        }
    }
    return total;
}

} // namespace quonda_ai_lib::ordner
