// Input/output error texts and the explaining line of a process's output.
#include "core/error_text.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <future>

namespace quonda_ai_lib {
namespace {

TEST(ErrorText, IoErrorReadsAsDescriptionAndOsErrorNumber)
{
    // The overload with an error_code reports through missing instead of throwing. The size it
    // returns is of no use here and is dropped on purpose.
    std::error_code missing;
    (void)std::filesystem::file_size("/nonexistent/quonda/file", missing);

    struct Case {
        char const* what;
        std::error_code error;
        std::string text;
    };
    // Codes of both the system and the generic category get the number, for example 13 for
    // permission_denied. A future error belongs to another category, so its value is no system
    // error number and is left out. Its expected text is asked from the library at run time,
    // because the wording differs between implementations.
    Case const cases[] = {
        { "a system error number", std::error_code(ENOENT, std::system_category()),
          "No such file or directory (os error 2)" },
        { "a generic error condition", std::make_error_code(std::errc::permission_denied),
          "Permission denied (os error 13)" },
        { "a failed filesystem call", missing, "No such file or directory (os error 2)" },
        { "an error that is not the system's has no number",
          std::make_error_code(std::future_errc::broken_promise), std::future_category().message(
              static_cast<int>(std::future_errc::broken_promise)) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(io_fehler_text(c.error), c.text);
    }
}

TEST(ErrorText, IoErrorWithItsOwnMessageReadsAsThatMessage)
{
    // A text given in place of an error code passes through unchanged, with no number added.
    EXPECT_EQ(io_fehler_text("failed to fill whole buffer"), "failed to fill whole buffer");
}

TEST(ErrorText, LastOsErrorIsWhatTheFailedCallLeft)
{
    // The failed open leaves ENOENT in errno. last_os_error has to be read before another system
    // call can overwrite it, so nothing of that kind may be put between these two lines.
    ASSERT_EQ(::open("/nonexistent/quonda/file", O_RDONLY), -1);
    EXPECT_EQ(io_fehler_text(last_os_error()), "No such file or directory (os error 2)");
}

TEST(ErrorText, FehlerZeileIsTheLastNonBlankLineTrimmedAndCut)
{
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "ä";
    // An "ä" takes two bytes in UTF-8, so 240 characters are 480 of the 600 bytes. A cut that
    // counted bytes would keep only 120 characters.
    std::string const first_240_umlauts = umlauts.substr(0, 480);
    std::string long_ascii(300, 'x');

    struct Case {
        char const* what;
        std::string output;
        std::optional<std::string> line;
    };
    // Trimming comes before cutting: with three leading blanks and 300 x, cutting first would
    // leave only 237 x. When no line has any text the result is std::nullopt and not an empty
    // string. Each of the bytes FF and FE becomes a replacement character of its own, which is EF
    // BF BD in UTF-8.
    Case const cases[] = {
        { "CR LF lines end in a blank line and a line of blanks",
          "Zeile eins\r\nZeile zwei\r\n\r\n   \r\n", "Zeile zwei" },
        { "a last line without a line feed counts", "a\nb", "b" },
        { "300 two-byte characters are cut to 240 characters", umlauts, first_240_umlauts },
        { "leading blanks do not count towards the 240", "   " + long_ascii, std::string(240, 'x') },
        { "exactly 240 characters stay whole", std::string(240, 'y') + "\n", std::string(240, 'y') },
        { "empty output", "", std::nullopt },
        { "only blank lines", "\n\n  \r\n\t\n", std::nullopt },
        { "Unicode white space is trimmed", "\u00A0Fehler\u3000\n", "Fehler" },
        { "a carriage return alone does not end a line", "a\rb\n", "a\rb" },
        { "invalid bytes become replacement characters", "ok\nkaputt \xFF\xFE danach\n",
          "kaputt \xEF\xBF\xBD\xEF\xBF\xBD danach" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fehler_zeile(c.output), c.line);
    }
}

} // namespace
} // namespace quonda_ai_lib
