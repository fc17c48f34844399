// The test sources' folder, given by the build (`__FILE__` may be relative to the build folder: a compiler
// cache rewrites it, and the tests run elsewhere).
#include "tests_dir.hpp"

namespace quonda_ai_lib::testing {

std::filesystem::path const& tests_dir()
{
    static std::filesystem::path const dir = QUONDA_TESTS_DIR;
    return dir;
}

} // namespace quonda_ai_lib::testing
