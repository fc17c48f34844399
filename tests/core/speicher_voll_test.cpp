// The recognition of a full disk in system errors and in the error texts that reach a command's answer.
#include "core/error_text.hpp"
#include "core/speicher_voll.hpp"

#include <gtest/gtest.h>

#include <future>

namespace quonda_ai_lib {
namespace {

// A full disk is recognised in two ways, from an error code and from the end of a text. The first
// table checks both against each other, the second gives texts for which there is no code.
TEST(SpeicherVollErkennung, AFullDiskIsKnownByItsErrorNumberOrByTheTextItEndsIn)
{
    struct Case {
        char const* what;
        std::error_code fehler;
        bool voll;
    };
    // A number means something only within its category: ENOSPC counts in the system category, but
    // not in that of futures. A used-up quota counts as a full disk too.
    Case const nummern[] = {
        { "no space left", std::error_code(ENOSPC, std::system_category()), true },
        { "the quota used up", std::error_code(EDQUOT, std::generic_category()), true },
        { "another system error", std::error_code(EIO, std::system_category()), false },
        { "the same number in another category", std::error_code(ENOSPC, std::future_category()), false },
    };
    for (auto const& c : nummern) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ist_speicher_voll(c.fehler), c.voll);
        // The code is turned into its text and recognised again, so the wording of io_fehler_text
        // and the endings that are looked for have to stay in step.
        EXPECT_EQ(meldet_speicher_voll(io_fehler_text(c.fehler)), c.voll);
    }

    struct Text {
        char const* what;
        char const* text;
        bool voll;
    };
    // What stands before the ending doesn't matter, so a step may be put in front. Text after it
    // does: with "— und mehr" appended, the same words no longer count.
    Text const texte[] = {
        { "SQLite's text alone", "database or disk is full", true },
        { "SQLite's text after the step", "Umschreiben fehlgeschlagen: database or disk is full", true },
        { "the system's text after the step", "Datei: No space left on device (os error 28)", true },
        { "the quota's text", "Disk quota exceeded (os error 122)", true },
        { "a full disk named in the middle only", "database or disk is full — und mehr", false },
        { "another input/output error", "Input/output error (os error 5)", false },
        { "an empty text", "", false },
    };
    for (auto const& c : texte) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(meldet_speicher_voll(c.text), c.voll);
    }
}

} // namespace
} // namespace quonda_ai_lib
