// The application's entry: builds everything and runs until the event loop ends.
#pragma once

namespace quonda_ai_lib {

int run();

} // namespace quonda_ai_lib
