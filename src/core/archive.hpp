// Unpacking downloaded archives (tar, plain or compressed with gzip, bzip2, xz or zstd; zip) without letting
// them write outside their target folder.
//
// Invariants:
//   1. An entry whose name is absolute or holds a ".." component is refused, and so is the whole archive.
//   2. A symbolic link must point inside the target once resolved; a hard link must name an entry inside the
//      target, reached through no symbolic link. Device files, pipes and sockets are refused.
//   3. No entry is written through a symbolic link (libarchive's secure mode).
//   4. Everything is unpacked into a fresh folder beside the target, which replaces the target only when the
//      whole archive has been unpacked; after a failure the target is as it was and the folder is gone.
//   5. Permissions come from the archive less the umask, without set-user-id and set-group-id bits; owners
//      are not restored.
#pragma once

#include "result.hpp"

#include <filesystem>

namespace quonda_ai_lib {

// Unpacks `archive` so that its entries end up below `target`, whose parent folder must exist. An existing
// `target` is replaced as a whole.
Result<void> extract_archive(std::filesystem::path const& archive, std::filesystem::path const& target);

} // namespace quonda_ai_lib
