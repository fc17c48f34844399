// Byte ranges and the asset protocol's answers: 200, 206 with Content-Range, 416, 403 and 404.
#include "scratch_files.hpp"
#include "shell/assets/asset_protocol.hpp"
#include "shell/assets/range.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::assets;
using namespace quonda_ai_lib::testing;
namespace fs = std::filesystem;

TEST(Range, OneRangeIsServedAndTheRestIsIgnoredOrRefused)
{
    // A header has three outcomes: send the whole file, send one range, or refuse. ByteRange holds
    // a start and a length, not a last position, so "bytes=0-99" is { 0, 100 }.
    struct Case {
        char const* what;
        std::optional<std::string_view> header;
        std::uint64_t size;
        RangeChoice choice;
    };
    // A malformed or unsupported header is ignored and yields the whole file, while a well-formed
    // range that selects no byte is refused. So "bytes=5-1" gives WholeFile, but "bytes=1000-" on
    // 1000 bytes is Unsatisfiable, as the last position is 999. Ends are cut to the file:
    // "bytes=990-5000" leaves 10 bytes, and a suffix of 5000 starts at 0.
    Case const cases[] = {
        { "no header", std::nullopt, 1000, WholeFile {} },
        { "first and last", "bytes=0-99", 1000, ByteRange { 0, 100 } },
        { "open end", "bytes=500-", 1000, ByteRange { 500, 500 } },
        { "a suffix", "bytes=-100", 1000, ByteRange { 900, 100 } },
        { "a suffix longer than the file", "bytes=-5000", 1000, ByteRange { 0, 1000 } },
        { "a last byte past the end is cut", "bytes=990-5000", 1000, ByteRange { 990, 10 } },
        { "the last byte alone", "bytes=999-999", 1000, ByteRange { 999, 1 } },
        { "the unit in capitals", "BYTES=0-0", 1000, ByteRange { 0, 1 } },
        { "starting at the end", "bytes=1000-", 1000, Unsatisfiable {} },
        { "starting past the end", "bytes=2000-3000", 1000, Unsatisfiable {} },
        { "an empty suffix", "bytes=-0", 1000, Unsatisfiable {} },
        { "any range of an empty file", "bytes=0-", 0, Unsatisfiable {} },
        { "last before first is malformed", "bytes=5-1", 1000, WholeFile {} },
        { "another unit", "items=0-1", 1000, WholeFile {} },
        { "several ranges", "bytes=0-1,5-6", 1000, WholeFile {} },
        { "no dash", "bytes=5", 1000, WholeFile {} },
        { "words", "bytes=a-b", 1000, WholeFile {} },
        { "a sign", "bytes=+1-2", 1000, WholeFile {} },
        { "blanks", "bytes= 1-2", 1000, WholeFile {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(choose_range(c.header, c.size), c.choice);
    }
    // The third argument limits the length of one answer: the open range would cover 1000 bytes
    // and is cut to 64.
    EXPECT_EQ(choose_range("bytes=0-", 1000, 64), (RangeChoice { ByteRange { 0, 64 } }));
    // The header names the last byte inclusively, so start 10 and length 5 end at 10 + 5 - 1 = 14.
    EXPECT_EQ(content_range(ByteRange { 10, 5 }, 1000), "bytes 10-14/1000");
    EXPECT_EQ(content_range_unsatisfiable(1000), "bytes */1000");
}

namespace {

class AssetProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so it needs a string it can change,
        // and root may be set only after the call.
        std::string pattern = (fs::temp_directory_path() / "quonda-asset-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = fs::path(pattern);
        // The letters repeat every 26 bytes, so a slice shifted by a few bytes differs from the
        // expected one: byte 100 is "w", byte 990 is "c".
        for (int i = 0; i < 1000; ++i)
            video += static_cast<char>('a' + i % 26);
        // Puts an MP4 header over the first 12 bytes, so the type can be recognised from the
        // content while the size stays 1000. The count keeps the leading NUL bytes, and the
        // literal is split so that "f" does not join the hex escape.
        video.replace(0, 12, std::string("\0\0\0\x18" "ftypisom", 12));
        put_file(root / "data/media/clip mit leerzeichen.mp4", video);
        // Lies directly in the folder given to the scope and is still expected to be refused.
        put_file(root / "data/quonda.db", "geheim");
        fs::create_directories(root / "data/images/ordner");
    }
    void TearDown() override { fs::remove_all(root); }

    // Encodes the slashes too, so a whole path becomes one segment: "/a b" turns into "%2Fa%20b".
    // Dots stay as they are, which is why the test for an encoded ".." spells it out by hand.
    std::string encoded(fs::path const& path)
    {
        std::string out;
        // Unsigned, because isalnum is undefined for negative values other than EOF and a negative
        // byte would print more than two hex digits.
        for (unsigned char c : path.native()) {
            if (std::isalnum(c) || c == '.' || c == '-' || c == '_')
                out += static_cast<char>(c);
            else {
                // Room for the percent sign, two digits and the closing NUL.
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    }

    fs::path root;
    std::string video;
};

// What the transport would send of a whole file: its bytes from where the descriptor stands.
std::string rest_of(AssetResponse const& answer)
{
    std::string bytes;
    if (!answer.file)
        return bytes;
    char buffer[4096];
    // A read may return fewer bytes than asked for, so the loop goes on until it gets 0 at the end
    // or a negative value on an error. It moves the descriptor's position, so a second call on the
    // same answer would return nothing.
    for (ssize_t n; (n = ::read(answer.file->get(), buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

} // namespace

TEST_F(AssetProtocolTest, AnswersByScopeFileAndRange)
{
    AssetScope const scope(root / "data");
    auto const clip = encoded(root / "data/media/clip mit leerzeichen.mp4");

    auto const whole = asset_response(scope, clip, std::nullopt);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, "") << "the whole file is left to the transport";
    // Also checks where the descriptor stands: if finding the type had read the first bytes
    // without going back, they would be missing here.
    EXPECT_TRUE(rest_of(whole) == video);
    EXPECT_EQ(whole.file_length, video.size());
    EXPECT_EQ(whole.mime, "video/mp4");
    EXPECT_EQ(whole.content_range, std::nullopt);

    // Both ends are inclusive, so 100 to 199 is 100 bytes. Unlike the whole file, a part is
    // delivered in the body.
    auto const part = asset_response(scope, clip, "bytes=100-199");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, video.substr(100, 100));
    EXPECT_EQ(part.mime, "video/mp4");
    EXPECT_EQ(part.content_range, "bytes 100-199/1000");

    // The last 10 of 1000 bytes start at 1000 - 10 = 990.
    auto const tail = asset_response(scope, clip, "bytes=-10");
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, video.substr(990));
    EXPECT_EQ(tail.content_range, "bytes 990-999/1000");

    auto const past = asset_response(scope, clip, "bytes=1000-");
    EXPECT_EQ(past.status, 416);
    EXPECT_EQ(past.body, "");
    EXPECT_EQ(past.content_range, "bytes */1000");
}

TEST_F(AssetProtocolTest, RefusesOutsideTheScopeAndFindsNothingThatIsNoFile)
{
    AssetScope const scope(root / "data");
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so an implementation that simply opens the path would hang this test.
    ASSERT_EQ(::mkfifo((root / "data/media/pipe.mp4").c_str(), 0600), 0);
    struct Case {
        char const* what;
        std::string encoded_path;
        int status;
    };
    // A path outside the scope gives 403, one inside that is no regular file gives 404. Joining
    // paths with "/" does not resolve "..", so it really reaches the code under test, once as
    // plain dots and once percent-encoded. The relative path is refused although it names a file
    // that exists below root.
    Case const cases[] = {
        { "the database", encoded(root / "data/quonda.db"), 403 },
        { "the database through \"..\"", encoded(root / "data/images/../quonda.db"), 403 },
        { "the database through an encoded \"..\"", encoded(root / "data/images") + "%2F%2E%2E%2Fquonda.db", 403 },
        { "a relative path", "data%2Fquonda.db", 403 },
        { "a NUL byte", encoded(root / "data/media/x") + "%00.mp4", 403 },
        { "a missing file inside", encoded(root / "data/media/fehlt.mp4"), 404 },
        { "a folder inside", encoded(root / "data/images/ordner"), 404 },
        { "a pipe inside, answered without waiting for a writer", encoded(root / "data/media/pipe.mp4"), 404 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs with and without a range, as the two are answered differently on success.
        // A refusal must come before either and carry neither bytes nor an open file.
        for (auto const range : { std::optional<std::string_view>("bytes=0-1"), std::optional<std::string_view>() }) {
            auto const answer = asset_response(scope, c.encoded_path, range);
            EXPECT_EQ(answer.status, c.status);
            EXPECT_EQ(answer.body, "");
            EXPECT_EQ(answer.file, nullptr);
        }
    }
}

TEST(RangedResponse, EmbeddedBytesFollowTheSameRules)
{
    // These bytes are already in memory, so a full answer carries them in its body, where a file
    // on disk would be handed over as a descriptor.
    struct Case {
        char const* what;
        std::optional<std::string_view> header;
        int status;
        std::string body;
        std::optional<std::string> content_range;
    };
    // The same arithmetic on 10 bytes: "bytes=-3" starts at 7 and ends at 9, and "bytes=10-"
    // starts one past the last byte and gives 416. A malformed header gives 200 and no
    // Content-Range.
    Case const cases[] = {
        { "no range: all of it", std::nullopt, 200, "0123456789", std::nullopt },
        { "a part", "bytes=2-4", 206, "234", "bytes 2-4/10" },
        { "a suffix", "bytes=-3", 206, "789", "bytes 7-9/10" },
        { "past the end", "bytes=10-", 416, "", "bytes */10" },
        { "malformed: all of it", "bytes=x", 200, "0123456789", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const answer = ranged_response("0123456789", "text/plain", c.header);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.content_range, c.content_range);
        EXPECT_EQ(answer.file, nullptr);
    }
}
