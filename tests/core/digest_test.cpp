// SHA-256: the published test vectors, and the same digest whether the bytes come at once or in pieces.
#include "core/digest.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib {
namespace {

TEST(Digest, Sha256MatchesTheStandardVectorsInOnePieceAndInMany)
{
    struct Case {
        char const* what;
        std::string bytes;
        char const* hex;
    };
    Case const cases[] = {
        { "empty input", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "\"abc\"", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
    };
    Sha256Stream stream;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hex_lower(sha256(c.bytes)), c.hex);
        for (char byte : c.bytes)
            stream.update(std::string_view(&byte, 1));
        EXPECT_EQ(hex_lower(stream.finish()), c.hex) << "byte by byte, and the stream starts over after finish";
    }
}

} // namespace
} // namespace quonda_ai_lib
