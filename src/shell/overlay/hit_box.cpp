// The hit-box commands and the cursor query.
#include "hit_box.hpp"

namespace quonda_ai_lib {

// The two box commands replace the shared box under its lock and wake a waiting watcher; the
// cursor query asks the platform directly, whatever the box holds.
Result<void> set_hit_box(HitBox& box, double x1, double y1, double x2, double y2)
{
    box.setzen(Rechteck { .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2 });
    return {};
}

Result<void> clear_hit_box(HitBox& box)
{
    box.setzen(std::nullopt);
    return {};
}

Result<std::array<double, 2>> cursor_pos(App& app)
{
    auto position = TRY(app.platform().cursor().position());
    return std::array<double, 2> { position.x, position.y };
}

} // namespace quonda_ai_lib
