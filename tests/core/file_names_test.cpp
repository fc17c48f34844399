// File extensions by the last component's last dot.
#include "core/file_names.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib {
namespace {

TEST(FileNames, ExtensionIsTheTextAfterTheLastDotOfTheLastComponent)
{
    struct Case {
        char const* what;
        char const* path;
        // std::nullopt means no extension at all, while an empty string means that the name ends
        // in a dot.
        std::optional<std::string> extension;
    };
    // The extension comes without its dot, unlike the one from std::filesystem::path::extension. A
    // dot that opens the name does not count, so ".x" has none, but in "..x" the second dot is no
    // longer the first character and gives "x". Trailing slashes and "." components are dropped
    // first, so "b.c/." is read as "b.c", whereas ".." is kept and has no extension.
    Case const cases[] = {
        { "a plain name", "bild.png", "png" },
        { "only the last dot counts", "archiv.tar.gz", "gz" },
        { "only the last component counts", "/a.d/b", std::nullopt },
        { "no dot", "a", std::nullopt },
        { "a leading dot alone is no extension", ".x", std::nullopt },
        { "a leading dot and a later one", ".x.txt", "txt" },
        { "two leading dots", "..x", "x" },
        { "a trailing dot is the empty extension", "a.", "" },
        { "a one-letter name with a trailing dot", "x.", "" },
        { "trailing slashes are skipped", "/a/b.c/", "c" },
        { "a trailing slash after a plain name", "/a/b/", std::nullopt },
        { "a trailing dot component is skipped", "b.c/.", "c" },
        { "a parent reference has none", "a/..", std::nullopt },
        { "the root has none", "/", std::nullopt },
        { "the current folder has none", ".", std::nullopt },
        { "empty", "", std::nullopt },
        { "non-ASCII names", "/tmp/Grüße.jpeg", "jpeg" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(file_extension(c.path), c.extension);
    }
}

} // namespace
} // namespace quonda_ai_lib
