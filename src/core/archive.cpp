// Archive extraction with libarchive into a fresh folder beside the target, checked entry by entry.
#include "archive.hpp"

#include "error_text.hpp"
#include "text_format.hpp"
#include "utf8.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quonda_ai_lib {

namespace fs = std::filesystem;

namespace {

struct ReadFree {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
struct WriteFree {
    void operator()(struct archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReadFree>;
using Writer = std::unique_ptr<struct archive, WriteFree>;

std::string archive_message(struct archive* a)
{
    char const* text = archive_error_string(a);
    return text != nullptr ? utf8_lossy(text) : std::string("unbekannter Fehler");
}

// The components of an entry name inside the target: none for an absolute name or one with "..".
std::optional<std::vector<std::string>> inside_components(std::string_view name)
{
    if (name.starts_with('/'))
        return std::nullopt;
    std::vector<std::string> parts;
    while (!name.empty()) {
        auto slash = name.find('/');
        std::string_view part = name.substr(0, slash);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        if (slash == std::string_view::npos)
            break;
        name.remove_prefix(slash + 1);
    }
    return parts;
}

fs::path joined(fs::path root, std::vector<std::string> const& parts)
{
    for (auto const& part : parts)
        root /= part;
    return root;
}

// Whether a relative link target, read from the folder that holds the link, stays inside the root by its
// letters alone. Chains of links are checked once everything is in place (`link_resolves_inside`).
bool link_target_inside(std::string_view link, std::size_t depth_of_folder)
{
    if (link.empty() || link.starts_with('/'))
        return false;
    long depth = static_cast<long>(depth_of_folder);
    while (!link.empty()) {
        auto slash = link.find('/');
        std::string_view part = link.substr(0, slash);
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        if (slash == std::string_view::npos)
            break;
        link.remove_prefix(slash + 1);
    }
    return true;
}

// Whether a link's target, followed through every link on its way, lies inside the root. The link itself is
// read by hand: a link whose target does not exist would otherwise count as an ordinary missing name.
bool link_resolves_inside(fs::path const& root, fs::path const& link)
{
    std::error_code error;
    fs::path target = fs::read_symlink(link, error);
    if (error)
        return false;
    fs::path real = fs::weakly_canonical(link.parent_path() / target, error);
    if (error)
        return false;
    auto [in_root, in_real] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return in_root == root.end();
}

// Whether a folder on the way from the root to the entry is a symbolic link.
bool through_symlink(fs::path const& root, std::vector<std::string> const& parts)
{
    fs::path at = root;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        at /= parts[i];
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(at, error)))
            return true;
    }
    return false;
}

// A fresh folder that is removed again unless it is kept.
class FreshFolder {
public:
    static Result<FreshFolder> beside(fs::path const& target, std::string_view what)
    {
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + "." + std::string(what) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return fail(io_fehler_text(last_os_error()));
        std::error_code error;
        fs::path real = fs::canonical(pattern, error);
        FreshFolder folder(error ? fs::path(pattern) : real);
        if (error)
            return fail(io_fehler_text(error));
        return folder;
    }
    FreshFolder(FreshFolder&& other) noexcept
        : path_(std::exchange(other.path_, {}))
    {
    }
    FreshFolder& operator=(FreshFolder&&) = delete;
    ~FreshFolder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    fs::path const& path() const { return path_; }
    // The folder has been moved into place: it is no longer ours to remove.
    void moved_away() { path_.clear(); }

private:
    explicit FreshFolder(fs::path path)
        : path_(std::move(path))
    {
    }
    fs::path path_;
};

Result<void> unpack_into(fs::path const& archive, fs::path const& root)
{
    std::string const name = path_text_lossy(archive.filename());
    auto refused = [&](std::string_view entry) {
        return fail(format_text("Archiv {} enthält einen unzulässigen Eintrag: {}", { name, utf8_lossy(entry) }));
    };

    Reader reader(archive_read_new());
    Writer writer(archive_write_disk_new());
    if (!reader || !writer)
        return fail("Entpacken nicht möglich: kein Speicher.");
    // NB: named one by one, since "all" includes filters that run an outside program on the download.
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_filter_bzip2(reader.get());
    archive_read_support_filter_xz(reader.get());
    archive_read_support_filter_zstd(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_zip(reader.get());
    archive_write_disk_set_options(writer.get(),
        ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    if (archive_read_open_filename(reader.get(), archive.c_str(), 64 * 1024) != ARCHIVE_OK)
        return fail(format_text("Archiv {} lässt sich nicht öffnen: {}", { name, archive_message(reader.get()) }));

    std::vector<fs::path> links;
    for (;;) {
        struct archive_entry* entry = nullptr;
        int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            return fail(format_text("Archiv {} ist beschädigt: {}", { name, archive_message(reader.get()) }));

        char const* name_bytes = archive_entry_pathname(entry);
        if (name_bytes == nullptr)
            name_bytes = archive_entry_pathname_utf8(entry);
        if (name_bytes == nullptr)
            return refused("(ohne Namen)");
        // NB: a copy, since the entry's own name is rewritten below.
        std::string const raw_name = name_bytes;
        auto parts = inside_components(raw_name);
        if (!parts)
            return refused(raw_name);
        if (parts->empty())
            continue; // the archive's own top folder, "./"
        fs::path const destination = joined(root, *parts);

        if (char const* hard = archive_entry_hardlink(entry); hard != nullptr) {
            auto target_parts = inside_components(hard);
            if (!target_parts || target_parts->empty() || through_symlink(root, *target_parts))
                return refused(raw_name);
            archive_entry_set_hardlink(entry, joined(root, *target_parts).c_str());
        } else {
            switch (archive_entry_filetype(entry)) {
            case AE_IFREG:
            case AE_IFDIR:
                break;
            case AE_IFLNK: {
                char const* link = archive_entry_symlink(entry);
                if (link == nullptr || !link_target_inside(link, parts->size() - 1))
                    return refused(raw_name);
                links.push_back(destination);
                break;
            }
            default:
                return refused(raw_name);
            }
        }

        archive_entry_set_pathname(entry, destination.c_str());
        archive_entry_set_mode(entry, archive_entry_mode(entry) & ~mode_t(S_ISUID | S_ISGID));
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            return fail(format_text("Entpacken von {} fehlgeschlagen: {}", { utf8_lossy(raw_name), archive_message(writer.get()) }));
        for (;;) {
            void const* block = nullptr;
            std::size_t size = 0;
            la_int64_t offset = 0;
            int read = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (read == ARCHIVE_EOF)
                break;
            if (read < ARCHIVE_WARN)
                return fail(format_text("Archiv {} ist beschädigt: {}", { name, archive_message(reader.get()) }));
            if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN)
                return fail(format_text("Entpacken von {} fehlgeschlagen: {}", { utf8_lossy(raw_name), archive_message(writer.get()) }));
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            return fail(format_text("Entpacken von {} fehlgeschlagen: {}", { utf8_lossy(raw_name), archive_message(writer.get()) }));
    }
    if (archive_write_close(writer.get()) < ARCHIVE_WARN)
        return fail(format_text("Entpacken fehlgeschlagen: {}", { archive_message(writer.get()) }));

    // Links that each stay inside may still lead outside together ("a -> b/..", where "b" is a link itself).
    for (auto const& link : links) {
        if (!link_resolves_inside(root, link))
            return refused(path_text_lossy(link.lexically_relative(root)));
    }
    return {};
}

} // namespace

Result<void> extract_archive(fs::path const& archive, fs::path const& target)
{
    FreshFolder fresh = TRY(FreshFolder::beside(target, "neu"));
    TRY(unpack_into(archive, fresh.path()));

    std::error_code error;
    bool const replacing = fs::exists(fs::symlink_status(target, error));
    if (!replacing) {
        fs::rename(fresh.path(), target, error);
        if (error)
            return fail(io_fehler_text(error));
        fresh.moved_away();
        return {};
    }

    FreshFolder old = TRY(FreshFolder::beside(target, "alt"));
    fs::rename(target, old.path(), error);
    if (error)
        return fail(io_fehler_text(error));
    fs::rename(fresh.path(), target, error);
    if (error) {
        std::error_code ignored;
        fs::rename(old.path(), target, ignored);
        return fail(io_fehler_text(error));
    }
    fresh.moved_away();
    return {}; // the old folder goes with `old`
}

} // namespace quonda_ai_lib
