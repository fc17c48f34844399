// Emptying the scratch folder of screen captures.
#include "tmp_captures.hpp"

#include <system_error>

namespace quonda_ai_lib {

void wipe_tmp_captures(App const& app)
{
    auto data = app.paths().data_dir();
    if (!data)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(*data / "tmp_captures", ignored);
}

} // namespace quonda_ai_lib
