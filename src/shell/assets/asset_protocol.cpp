// Reading a file, or one part of it, for the asset protocol.
#include "asset_protocol.hpp"

#include "shell/assets/mime.hpp"
#include "shell/assets/percent.hpp"
#include "shell/assets/range.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quonda_ai_lib::assets {

namespace {

// The first bytes, enough for every signature `mime_from_signature` knows.
constexpr std::size_t sniff_length = 64;

// Uses pread, so the descriptor's own offset never moves; the whole-file answer relies on that. An
// early end of file counts as failure, and `out` then still has the full requested length with an
// unfilled tail, so callers must drop it.
bool read_at(int fd, std::uint64_t offset, std::size_t length, std::string& out)
{
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
        auto const n = ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

AssetResponse with_status(int status)
{
    AssetResponse response;
    response.status = status;
    return response;
}

} // namespace

AssetResponse asset_response(AssetScope const& scope, std::string_view encoded_path,
    std::optional<std::string_view> range_header)
{
    // Decoding comes before the scope check, so the path that is checked is the path that is
    // opened. A decoded NUL is refused because `c_str()` would end there and `open` would see a
    // shorter path than the one compared.
    std::string const decoded = percent_decode(encoded_path);
    if (decoded.find('\0') != std::string::npos)
        return with_status(403);
    auto const allowed = scope.pruefen(decoded);
    if (!allowed)
        return with_status(403);

    // NB: the canonical path has no link left in it; O_NOFOLLOW refuses one that appeared since the check.
    // O_NONBLOCK: a pipe in the scope is refused below instead of waiting for a writer.
    auto file = std::make_shared<UniqueFd>(::open(allowed->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // The type is asked of the open descriptor, not of the path, so it describes the very file
    // that is read below. Folders, pipes and devices end as 404.
    struct stat info { };
    if (!*file || ::fstat(file->get(), &info) != 0 || !S_ISREG(info.st_mode))
        return with_status(404);
    // Taken once; the range, Content-Range and `file_length` all follow from this one number, even
    // if the file grows meanwhile.
    auto const size = static_cast<std::uint64_t>(info.st_size);

    // A file shorter than the sniff length is read whole; an empty one asks for zero bytes, which
    // succeeds, and leaves the type to the path.
    std::string head;
    if (!read_at(file->get(), 0, static_cast<std::size_t>(std::min<std::uint64_t>(size, sniff_length)), head))
        return with_status(404);
    std::string const mime(mime_type(allowed->native(), head));

    auto const choice = choose_range(range_header, size);
    if (std::holds_alternative<Unsatisfiable>(choice)) {
        auto refused = with_status(416);
        refused.content_range = content_range_unsatisfiable(size);
        return refused;
    }
    if (auto const* range = std::get_if<ByteRange>(&choice)) {
        auto part = with_status(206);
        part.mime = mime;
        part.content_range = content_range(*range, size);
        // If the file shrank after `fstat`, the read comes up short and the answer is 404 rather
        // than a body that contradicts its Content-Range.
        if (!read_at(file->get(), range->first, static_cast<std::size_t>(range->length), part.body))
            return with_status(404);
        return part;
    }
    auto whole = with_status(200);
    whole.mime = mime;
    // Ownership of the descriptor goes into the response, which keeps it open after this function
    // returns.
    whole.file = std::move(file);
    whole.file_length = size;
    return whole;
}

AssetResponse ranged_response(std::string bytes, std::string mime, std::optional<std::string_view> range_header)
{
    auto const size = static_cast<std::uint64_t>(bytes.size());
    auto const choice = choose_range(range_header, size);
    if (std::holds_alternative<Unsatisfiable>(choice)) {
        auto refused = with_status(416);
        refused.content_range = content_range_unsatisfiable(size);
        return refused;
    }
    auto answer = with_status(200);
    answer.mime = std::move(mime);
    if (auto const* range = std::get_if<ByteRange>(&choice)) {
        answer.status = 206;
        answer.content_range = content_range(*range, size);
        // With the bytes "abcdef", first 2 and length 3 give "cde". In this branch `bytes` is
        // copied from; only the whole answer below can move it.
        answer.body = bytes.substr(static_cast<std::size_t>(range->first), static_cast<std::size_t>(range->length));
        return answer;
    }
    answer.body = std::move(bytes);
    return answer;
}

} // namespace quonda_ai_lib::assets
