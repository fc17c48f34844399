// The absolute folder of the test sources (tests/), where the fakes and fixtures lie.
#pragma once

#include <filesystem>

namespace quonda_ai_lib::testing {

// NB: a function rather than a definition on every test's command line: a compiler cache then shares the
// tests' objects between checkouts at different paths, and only this one file names the path.
std::filesystem::path const& tests_dir();

} // namespace quonda_ai_lib::testing
